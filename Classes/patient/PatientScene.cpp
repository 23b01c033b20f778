/*
 * Builds a treatment scene in a fixed order, with gaps that derived scenes fill through hooks,
 * then turns touches and timers into calls on the patient, the tray and the tools. A touch passes
 * touchHold and the gesture layer before the xtTouches handlers store touchPoint, turn the gaze
 * and grab, drag or release tools. A released tool flies home for returnDuration, and a timer of
 * the same length runs function_ButtonChange, which gives back the controls that beginToolPick
 * took away. A flinch is undone by function_CloseToNormal, which also sets the periodic blink
 * going again.
 */
#include "PatientScene.h"

#include <algorithm>
#include <utility>

#include "GoogleAnalytics.h"
#include "QELImage.h"
#include "QELTimer.h"
#include "actions/Actions.h"
#include "audio/AudioEngine.h"
#include "demoClass.h"
#include "input/Touch.h"

using kiln::Vec2;

// ---- Set-up --------------------------------------------------------------------------------

bool PatientScene::initPatientScene() {
    if (!XTLayer::init())
        return false;
    space = DesignSpace::ofWindow();
    // The rig holds a DesignSpace of its own, so space must be filled before this call and a later
    // change to it does not reach the rig. m_patient must be set by now too; the creators do that
    // before init.
    rig.setUp(this, space, m_patient);
    return true;
}

bool PatientScene::init() {
    if (!initPatientScene())
        return false;
    // Comes before every building step because those read what it fills in: screenName,
    // usesTongueLayer, blinkInterval and tray.tools. Tools added later would miss tray.build.
    defineScene();

    GoogleAnalytics::sendScreen(screenName);
    if (!popupOffAtEnd)
        demoClass::QELPromotion_ShowHomeScreenPopup(false);
    setKeypadEnabled(true);
    setTouchEnabled(true);

    buildRig();
    if (!tray.tools.empty())
        tray.build(this, space, [this] { Open_bag(); });
    buildSceneParts();

    if (blinkInterval > 0.0f)
        scheduleEyeAnimation(blinkInterval);
    demoClass::QELPromotion_HideMoreButton();
    if (popupOffAtEnd)
        demoClass::QELPromotion_ShowHomeScreenPopup(false);
    navigation.buildLevel(this, space, [this](kiln::Ref* sender) { method_one(sender); });
    if (!tray.tools.empty())
        QELTimer::QELScheduleOnce(this, &PatientScene::Open_bag, 0.5f);
    return true;
}

void PatientScene::buildRig() {
    rig.buildBackground();
    rig.buildLayers();
    if (usesTongueLayer)
        rig.buildTongueLayer();
    rig.buildPatient();
    // The scene's mouth parts go between the patient and the nose: they need the rig's layers to
    // exist, and the nose is to come after them.
    buildMouthParts();
    rig.buildNose();
    buildOverMouth();
    startMotion();
}

void PatientScene::scheduleEyeAnimation(float interval) {
    QELTimer::QELSchedule(this, &PatientScene::function_EyeAnimation, interval);
}

void PatientScene::unscheduleEyeAnimation() {
    QELTimer::QELUnschedule(this, &PatientScene::function_EyeAnimation);
}

// ---- Expressions ---------------------------------------------------------------------------

void PatientScene::function_EyeAnimation(float /*dt*/) {
    rig.blink();
}

void PatientScene::function_EyeBlink() {
    rig.nervousBlink();
}

void PatientScene::function_EyeBlink_Speed() {
    rig.fastNervousBlink();
}

void PatientScene::function_EyeCloseL(float /*dt*/) {
    rig.closeEyeL();
}

void PatientScene::function_EyeCloseR(float /*dt*/) {
    rig.closeEyeR();
}

void PatientScene::function_EyeClose() {
    // The rig ignores a flinch without a head by itself; this check also keeps flinchSceneParts
    // from moving parts around a missing face.
    if (!rig.hasHead())
        return;
    rig.flinch();
    flinchSceneParts();
}

void PatientScene::function_CloseToNormal(float /*dt*/) {
    if (!rig.hasHead())
        return;
    rig.relax();
    // Fixed at 2.0 s whatever blinkInterval says, so after a relax even a scene that set it to 0
    // blinks periodically.
    scheduleEyeAnimation(2.0f);
    relaxSceneParts();
}

void PatientScene::xtDoubleTapGesture(const Vec2& /*point*/) {
    if (m_patient == 1 || m_patient == 2)
        audio()->playEffect("oye.m4a");
    else if (m_patient == 3 || m_patient == 4)
        audio()->playEffect("oye_girl.m4a");
    // Ends a blink under way, whose remaining lid frames would otherwise play over the shut eyes
    // of the flinch.
    rig.stopLids();
    QELTimer::QELScheduleOnce(this, &PatientScene::function_CloseToNormal, 0.5f);
    function_EyeClose();
}

void PatientScene::function_EyeLeft() {
    rig.glideLeft();
}

void PatientScene::function_EyeRight() {
    rig.glideRight();
}

void PatientScene::function_EyeOriginal() {
    rig.glideOriginal();
}

void PatientScene::function_RandomExp() {
    rig.glideAtRandom();
}

Vec2 PatientScene::RotateAroundPt(Vec2 centre, float angleDegrees, float radius) {
    return PatientRig::RotateAroundPt(centre, angleDegrees, radius);
}

void PatientScene::startNervousBlink(bool fast) {
    // The periodic blink would cut into the nervous one on the same lids. It stays off until
    // something schedules it again, as function_CloseToNormal does.
    unscheduleEyeAnimation();
    rig.startNervousBlink(fast);
}

// ---- Gaze and lean -------------------------------------------------------------------------

void PatientScene::gazeOnTouchBegan(const kiln::TouchSet& touches) {
    if (touches.empty())
        return;
    touchPoint = touches.front()->getLocation();
    rig.gazeBegan(touchPoint);
}

void PatientScene::gazeOnTouchMoved(const kiln::TouchSet& touches) {
    if (touches.empty())
        return;
    touchPoint = touches.front()->getLocation();
    rig.gazeMoved(touchPoint);
}

// ---- Touches and the tools' dispatch -------------------------------------------------------

void PatientScene::xtTouchesBegan(const kiln::TouchSet& touches, kiln::Event* /*event*/) {
    gazeOnTouchBegan(touches);
    // An empty set leaves touchPoint at the previous touch, and grabbing there would pick up a
    // tool nobody touched.
    if (touches.empty())
        return;
    hands.grab(touchPoint);
}

void PatientScene::xtTouchesMoved(const kiln::TouchSet& touches, kiln::Event* /*event*/) {
    gazeOnTouchMoved(touches);
    if (touches.empty())
        return;
    updateReturnDuration();
    hands.drag(touchPoint, space);
}

void PatientScene::xtTouchesEnded(const kiln::TouchSet& /*touches*/, kiln::Event* /*event*/) {
    rig.gazeEnded();
    // The hook runs while the tools are still in hand, so a scene can still act on what is held.
    beforeToolRelease();
    releaseTools();
}

void PatientScene::touchesBegan(const kiln::TouchSet& touches, kiln::Event* event) {
    passHeldTouches(kiln::TouchPhase::Began, touches, event);
}

void PatientScene::touchesMoved(const kiln::TouchSet& touches, kiln::Event* event) {
    passHeldTouches(kiln::TouchPhase::Moved, touches, event);
}

// Expects only Began or Moved: any other phase would be forwarded as a move.
void PatientScene::passHeldTouches(kiln::TouchPhase phase, const kiln::TouchSet& touches,
                                   kiln::Event* event) {
    const kiln::TouchSet mine = touchHold.filter(phase, touches);
    if (mine.empty())
        return;
    if (phase == kiln::TouchPhase::Began)
        XTLayer::touchesBegan(mine, event);
    else
        XTLayer::touchesMoved(mine, event);
    // Asked after the gesture layer has run, since it is the handlers called from there that may
    // pick something up. An existing holder is kept.
    if (!touchHold.isHeld() && holdsSomething())
        touchHold.take(mine.front());
}

void PatientScene::touchesEnded(const kiln::TouchSet& touches, kiln::Event* event) {
    const kiln::TouchSet mine = touchHold.filter(kiln::TouchPhase::Ended, touches);
    if (!mine.empty())
        XTLayer::touchesEnded(mine, event);
}

void PatientScene::touchesCancelled(const kiln::TouchSet& touches, kiln::Event* event) {
    // Looked up before the filter runs, because the filter is told of the cancel and may let go of
    // the holder.
    const bool holding = std::any_of(touches.begin(), touches.end(), [this](const kiln::Touch* t) {
        return touchHold.isHolder(t);
    });
    const kiln::TouchSet mine = touchHold.filter(kiln::TouchPhase::Cancelled, touches);
    if (!holding || mine.empty())
        return;
    // Calls both forms of the touch end directly instead of XTLayer::touchesEnded, so the tool is
    // released without a gesture being recognised.
    const Vec2 point = firstTouchPoint(mine);
    xtTouchesEnded(point);
    xtTouchesEnded(mine, event);
}

void PatientScene::releaseTools() {
    hands.release([this](PatientTool& tool) {
        if (tool.hideHintOnRelease)
            hint.hide();
        tray.flyHome(tool, returnDuration);
        // The delay equals the flight time, so the button comes back as the sprite arrives.
        QELTimer::QELScheduleOnce(this, &PatientScene::function_ButtonChange, returnDuration);
    });
}

void PatientScene::placePickedTool(std::size_t index) {
    if (index < tray.tools.size() && tray.tools[index].sprite)
        placePickedTool(tray.tools[index].sprite, tray.tools[index].home);
}

// ---- Tray ----------------------------------------------------------------------------------

void PatientScene::Open_bag(float /*dt*/) {
    audio()->playEffect(ToolTray::kBagSound);
    // toggle() moves the tray and also returns the delay until Close_Bag, for example 0.8 s when
    // it has just opened.
    QELTimer::QELScheduleOnce(this, &PatientScene::Close_Bag, tray.toggle());
}

void PatientScene::Close_Bag(float /*dt*/) {
    tray.closeLid();
}

void PatientScene::function_ButtonDisabled() {
    navigation.setShown(false);
    tray.setEnabled(false);
}

void PatientScene::function_ButtonEnabled() {
    navigation.setShown(true);
    tray.setEnabled(true);
}

void PatientScene::restoreToolButton(std::size_t index) {
    tray.restoreButton(index);
    function_ButtonEnabled();
}

// The controls stay off until restoreToolButton runs, so each pick must end in a return that
// reaches it.
void PatientScene::beginToolPick(std::size_t index) {
    function_ButtonDisabled();
    audio()->playEffect(kClickSound);
    tray.wobbleButton(index);
    tray.blankButton(index);
    if (index < tray.tools.size())
        hint.show(tray.tools[index].hintImage);
}

void PatientScene::function_PlayEffects() {
    loops.playPending();
}

// With the defaults, a touch at x = 400 is beyond 350 and gives 1.0 s, while exactly 350 gives
// 0.55 s. With thresholdScaled and sx = 2 the limit is 700, so 400 gives 0.55 s.
void PatientScene::updateReturnDuration() {
    const float threshold =
        returnTiming.thresholdScaled ? returnTiming.thresholdX * space.sx : returnTiming.thresholdX;
    returnDuration =
        touchPoint.x > threshold ? returnTiming.farDuration : returnTiming.nearDuration;
}

void PatientScene::placePickedTool(kiln::Node* sprite, Vec2 start) {
    sprite->setPosition(space.point(start));
    DesignSpace::jelly(sprite);
}

// False leaves the button blank and the controls off. An override that returns true must also
// clear the held flag, since function_ButtonChange clears it only for state 1.
bool PatientScene::returnToolFromState(std::size_t /*index*/, int /*state*/) {
    return false;
}

void PatientScene::function_ButtonChange(float /*dt*/) {
    for (std::size_t i = 0; i < tray.tools.size(); ++i) {
        PatientTool& tool = tray.tools[i];
        const int held = tool.held.value();
        if (held == 0)
            continue;
        if (held == 1) {
            // Cleared before onReturn, so the callback already finds the tool out of hand. Parking
            // follows the callback and therefore overrides any position it gave those nodes.
            tool.held.clear();
            if (tool.onReturn)
                tool.onReturn();
            for (kiln::Node* node : tool.parkOnReturn)
                node->setPosition(kToolParking);
            restoreToolButton(i);
        } else if (returnToolFromState(i, held)) {
            restoreToolButton(i);
        }
    }
}

void PatientScene::onExit() {
    // The loops still running when the scene is left (the Back key during a drag) end with it.
    loops.endAll();
    XTLayer::onExit();
}

// ---- Navigation ----------------------------------------------------------------------------

void PatientScene::Next_Action(kiln::Ref* /*sender*/) {
    // Silences the effects first; the other way round, the button sound would be cut off as well.
    audio()->stopAllEffects();
    audio()->playEffect(kButtonSound);
    navigation.pressNext();
    SceneFlow::go(sceneId, SceneMove::Next);
}

void PatientScene::keyBackClicked() {
    SceneFlow::go(sceneId, SceneMove::Back);
}

void PatientScene::method_one(kiln::Ref* /*sender*/) {
    // The button, touches and Back key are shut off before the move, so a second press cannot ask
    // for another scene change.
    navigation.disableLevel();
    audio()->stopAllEffects();
    audio()->playEffect(kButtonSound);
    setTouchEnabled(false);
    setKeypadEnabled(false);
    SceneFlow::go(sceneId, SceneMove::Level);
}
