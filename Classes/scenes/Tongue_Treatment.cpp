/*
 * Drives a tongue treatment scene from a table of four tools and the callbacks hung on it.
 * defineTools fills the tray and hands each entry a pointer to its state member; buildToolSprites
 * and buildTongueTargets then create the sprites, and defineHands, run last of these, copies the
 * sprite pointers into the table. A pick sets the starting state and places the sprite, a touch
 * grabs it, moves run its work callback, and the end of the touch releases it. The laser,
 * thermometer and plaster share one hidden probe, toolTip, to test whether they reach their
 * targets. Once the plaster is laid, touches on it go to the drawing board.
 */
#include "Tongue_Treatment.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "MenuPanel.h"
#include "MenuTouchDown.h"
#include "QELButtonImage.h"
#include "QELImage.h"
#include "QELLayer.h"
#include "QELMemoryManagement.h"
#include "QELMoveMenu.h"
#include "QELParticle.h"
#include "QELTimer.h"
#include "SpriteMask.h"
#include "actions/Actions.h"
#include "audio/AudioEngine.h"
#include "director/Director.h"
#include "input/Touch.h"
#include "scene/RenderTexture.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "storage/Texture2D.h"
#include "storage/TextureCache.h"

using kiln::Vec2;

namespace {

// Where the two texture sources wait, off screen for good (screen point).
constexpr Vec2 kSourceWaiting{10000, 100000};
// Where the spray particles wait after a release (screen point).
constexpr Vec2 kSprayParticlesWaiting{1000000, 1000000};

const char* const kLaserButtonImage = "laser_btn.png";
const char* const kSprayButtonImage = "mouthspray_btn.png";
const char* const kThermometerButtonImage = "thermometer_btn.png";

}  // namespace

void Tongue_Treatment::defineTools() {
    rig.style.gazeRadiusBegan = {10.0f, 10.0f, 5.0f, 8.0f};
    rig.style.gazeRadiusMoved = {8.0f, 8.0f, 5.0f, 10.0f};
    rig.style.char2EyeInnerRX = 483.0f;
    returnTiming = {0.75f, 0.25f, 350.0f, true};
    sceneId = SceneId::TongueTreatment;
    // The scene starts its loops itself, on the first move of the laser and of the spray.
    loops.sounds.clear();

    // Slots are filled by Tool value (0 to 3), not appended, so the size must be set first and has
    // to grow with the enum.
    tray.tools.resize(4);
    // The tray entry keeps the address of laserState, so the tray and this scene's callbacks read
    // and write the same integer. The other three entries work alike.
    tray.tools[kLaserTool] = ToolTray::makeTool(
        kLaserButtonImage, "Pimple_Hint.png", 225.0f,
        [this](kiln::Ref* sender) { function_PimpleRemove(sender); }, &laserState);
    tray.tools[kSprayTool] = ToolTray::makeTool(
        kSprayButtonImage, "Mouth_Freshner_Hint.png", 345.0f,
        [this](kiln::Ref* sender) { function_Spray(sender); }, &sprayState);
    tray.tools[kThermometerTool] = ToolTray::makeTool(
        kThermometerButtonImage, "Thermometer_Hint.png", 465.0f,
        [this](kiln::Ref* sender) { function_Thermometer(sender); }, &thermometerState);
    tray.tools[kPlasterTool] = ToolTray::makeTool(
        PlasterBoard::kPlasterButtonImage, "Plaster_Hint.png", 584.0f,
        [this](kiln::Ref* sender) { function_Plaster(sender); }, &plasterState);
}

void Tongue_Treatment::defineScene() {
    screenName = "Tuvrina_Tongue_Treatment";
    usesTongueLayer = true;
    // Bottle n has tag 1000 + n, so 1001 stands for bottle 1 and the first entry of kBrushColours.
    board.nextColourTag = 1001;
    // addBurst scales its points by this size, so it has to be known before the first reward.
    winSize = kiln::Director::getInstance()->getWinSize();
    defineTools();
}

void Tongue_Treatment::buildMouthParts() {
    buildMouth();
}

void Tongue_Treatment::buildOverMouth() {
    buildTongue();
}

void Tongue_Treatment::startMotion() {
    // The tongue sways, carrying the pimples, the stitches and the plaster.
    rig.tongueLayer->runAction(PatientRig::tongueSway());
    rig.startIdleMotion();
}

// The tool sprites come before the tongue's targets because buildTongueTargets ends in
// defineHands, which copies pointers to both groups. Swapped, the table would hold null sprites.
void Tongue_Treatment::buildSceneParts() {
    buildToolSprites();
    buildTongueTargets();
    navigation.buildNext(this, space, Vec2(space.sx, 0.8f * space.sy),
                         [this](kiln::Ref* sender) { Next_Action(sender); });
    Create_Plaster_View_PlayArea();
}

// ---- Set-up --------------------------------------------------------------------------------

void Tongue_Treatment::buildMouth() {
    rig.buildOpenMouthBack();
    rig.buildOpenMouthFront();

    // The relax puts the throat back where the set-up placed it.
    rig.addOpenMouthParts(PatientRig::kThroatPoint);
}

void Tongue_Treatment::buildTongue() {
    rig.addTongue();
    // Texture sources of the board, never seen.
    stitchesSource = space.image(rig.tongueLayer, "tanka1.png", 0, 0, 1);
    stitchesSource->applyPosition(kSourceWaiting);
    plasterTextureHolder = space.image(rig.tongueLayer, PlasterBoard::kPlasterImage, 0, 0, 35);
    plasterTextureHolder->applyPosition(kSourceWaiting);
    plasterTextureHolder->applyHidden(true);
}

// Creates each tool sprite once and leaves it at the parking point; picks and releases only move
// these sprites. The park lists filled at the end name what has to leave the screen with each
// tool.
void Tongue_Treatment::buildToolSprites() {
    toolTip = space.image(this, "black_dot5.png", 0, 0);
    toolTip->applyPosition(kToolParking);
    // Hidden for good, but its position still counts: overlaps tests this sprite against the
    // pimples, the thermometer's marker and the stitches.
    toolTip->applyHidden(true);
    targetMarker = space.image(this, "black_dot5.png", 0, 0);
    targetMarker->applyPosition(kToolParking);
    targetMarker->applyHidden(true);
    laserGlow = space.image(this, "laserlight1.png", 0, 0);
    laserGlow->applyPosition(kToolParking);
    laserGlow->applyAction(kiln::repeatForever(
        DesignSpace::frameAnimation(0.1f, {"laserlight1.png", "laserlight2.png"})));
    laser = space.image(this, "LASER.png", 0, 0);
    laser->applyPosition(kToolParking);
    hint.build(this, space, "green_hint.png");
    sprayParticles = QELParticle::particleAdd(this, "MouthFreshnerParticals.plist", kToolParking.x,
                                              kToolParking.y);
    if (sprayParticles)
        sprayParticles->setScale(space.sx, space.sy);
    mouthSpray = space.image(this, "Mouth_Spary.png", 0, 0);
    mouthSpray->applyPosition(kToolParking);
    // The hint and the thermometer share one angle, so the thermometer set down at
    // kThermometerPlace lies exactly over its hint.
    thermometerHint = space.image(this, "THERMOMETERHint.png", 0, 0);
    thermometerHint->applyPosition(kToolParking);
    thermometerHint->applyRotation(-60.0f);
    thermometer = space.image(this, "thermometer1.png", 0, 0);
    thermometer->applyPosition(kToolParking);
    thermometer->applyRotation(-60.0f);
    dragPlaster = space.image(this, PlasterBoard::kPlasterImage, 0, 0);
    dragPlaster->applyPosition(kToolParking);

    // toolTip is in every tool's list because it is one shared sprite; left out, it could stay
    // lying on a target after its tool has gone.
    tray.tools[kLaserTool].parkOnReturn = {laserGlow, laser, toolTip};
    tray.tools[kSprayTool].parkOnReturn = {mouthSpray, toolTip};
    // A null particle must stay out of the list: code that walks such a list, like the loop in
    // returnToolFromState, calls through each pointer unchecked.
    if (sprayParticles)
        tray.tools[kSprayTool].parkOnReturn.push_back(sprayParticles);
    tray.tools[kThermometerTool].parkOnReturn = {thermometer, thermometerHint, toolTip};
    tray.tools[kThermometerTool].onReturn = [this] { hint.hide(); };
}

void Tongue_Treatment::buildTongueTargets() {
    for (std::size_t i = 0; i < kPimples; ++i) {
        pimples[i] =
            space.image(rig.tongueLayer, "pimple.png", kPimplePoints[i].x, kPimplePoints[i].y);
        // This is the resting scale that the burst in burnPimples swells from and returns to, so
        // the two have to change together.
        pimples[i]->applyScale(space.s);
    }
    stitches = space.image(rig.tongueLayer, "tanka1.png", kStitchesPoint.x, kStitchesPoint.y);
    tonguePlaster = space.image(rig.tongueLayer, PlasterBoard::kPlasterImage, 0, 0);
    tonguePlaster->applyPosition(kToolParking);
    // Filled here and not beside the other park lists because tonguePlaster has only just been
    // created; the list stores the pointer's value at this moment.
    tray.tools[kPlasterTool].parkOnReturn = {tonguePlaster, dragPlaster, toolTip};
    defineHands();
}

// Binds each tool's sprite, home, probe and callbacks. The sprites are copied as plain pointers,
// so this runs after the last of them is created, and a sprite replaced later would have to be
// bound again.
void Tongue_Treatment::defineHands() {
    PatientTool& laserTool = tray.tools[kLaserTool];
    laserTool.sprite = laser;
    laserTool.home = kLaserHome;
    // The sprite hangs below the finger while the probe sits up and to the left of it, near the
    // glow, so pimples burst where the beam ends and not under the finger.
    laserTool.spriteOffset = Vec2(-20, -190);
    laserTool.probe = toolTip;
    laserTool.probeOffset = Vec2(-115, 165);
    // Above the limit the laser stays where it is, and nothing else of the move runs.
    laserTool.allowDrag = [this] { return touchPoint.y <= kLaserTopLimit * space.sy; };
    laserTool.work = [this] { burnPimples(); };
    // Undoes the squint begun by function_PimpleRemove, then silences the loop and takes the glow
    // away.
    laserTool.release = [this] {
        rig.resetEyelids();
        scheduleEyeAnimation(2.0f);
        loops.stopAll();
        laserGlow->applyPosition(kToolParking);
        laser->stopAllActions();
    };

    PatientTool& spray = tray.tools[kSprayTool];
    // No probe is given: sprayMouth tests no target and works wherever the can is dragged.
    spray.sprite = mouthSpray;
    spray.home = kSprayHome;
    spray.work = [this] { sprayMouth(); };
    spray.release = [this] {
        loops.stopAll();
        mouthSpray->stopAllActions();
        if (sprayParticles)
            sprayParticles->applyPosition(kSprayParticlesWaiting);
    };

    // The thermometer is taken again only once its measurement is over (state 0).
    PatientTool& thermometerTool = tray.tools[kThermometerTool];
    thermometerTool.sprite = thermometer;
    thermometerTool.home = kThermometerHome;
    thermometerTool.probe = toolTip;
    thermometerTool.probeOffset = Vec2(-130, 70);
    thermometerTool.allowGrab = [this] { return thermometerState == 0; };
    thermometerTool.work = [this] { measureTemperature(); };
    // The pick switched the spray button off, so both ways out, this release and
    // function_ThermometerDone, switch it on again.
    thermometerTool.release = [this] {
        if (tray.tools[kSprayTool].button)
            tray.tools[kSprayTool].button->applyEnabled(true);
        loops.stopAll();
        thermometerHint->applyPosition(kToolParking);
        thermometer->stopAllActions();
    };

    // The pick offers the plaster (state 1); a touch on it takes it (state 2).
    PatientTool& plaster = tray.tools[kPlasterTool];
    plaster.sprite = dragPlaster;
    plaster.home = kPlasterHome;
    plaster.probe = toolTip;
    plaster.heldValue = 2;
    plaster.allowGrab = [this] { return plasterState == 1; };
    plaster.onGrab = [this] { function_ButtonDisabled(); };
    plaster.work = [this] { layPlaster(); };
    plaster.release = [this] {
        loops.stopAll();
        dragPlaster->stopAllActions();
    };

    hands.handOrder = {kLaserTool, kThermometerTool, kPlasterTool, kSprayTool};
    hands.releaseOrder = {kSprayTool, kLaserTool, kThermometerTool, kPlasterTool};
}

// Maps a point of the 768 x 1024 design to the window: on a 1536 x 2048 window, kRewardPoint (272,
// 309) becomes (544, 618). When the particle cannot be created, nothing is shown and the caller
// carries on.
void Tongue_Treatment::addBurst(const char* plist, Vec2 at, int zOrder) {
    const Vec2 point(at.x * winSize.width / 768.0f, at.y * winSize.height / 1024.0f);
    if (QELParticle* burst = QELParticle::particleAdd(this, plist, point.x, point.y)) {
        burst->setScale(space.sx, space.sy);
        reorderChild(burst, zOrder);
    }
}

void Tongue_Treatment::enableButtonsLater(float /*dt*/) {
    function_ButtonEnabled();
}

// ---- Picks ---------------------------------------------------------------------------------

void Tongue_Treatment::function_PimpleRemove(kiln::Ref* /*sender*/) {
    // Armed at each pick and cleared by burnPimples at the first working move, so one pick starts
    // the loop once and not on every move.
    laserSoundPending = true;
    laserState = 1;
    beginToolPick(kLaserTool);
    // The patient squints while the laser is out (the glances of function_RandomExp are never
    // scheduled in this scene, so only the periodic blink has to stop).
    startNervousBlink(false);
    laser->applyPosition(space.point(kLaserHome));
    laserGlow->applyPosition(space.point(kLaserGlowPoint));
}

void Tongue_Treatment::function_Spray(kiln::Ref* /*sender*/) {
    spraySoundPending = true;
    sprayState = 1;
    beginToolPick(kSprayTool);
    // Ends any movement still running on the can, which would otherwise pull it away from the
    // place the pick gives it.
    mouthSpray->stopAllActions();
    placePickedTool(mouthSpray, kSprayHome);
}

// thermometerState is left alone here: allowGrab demands 0, so setting it to 1 at the pick would
// make the thermometer impossible to take.
void Tongue_Treatment::function_Thermometer(kiln::Ref* /*sender*/) {
    if (tray.tools[kSprayTool].button)
        tray.tools[kSprayTool].button->applyEnabled(false);
    beginToolPick(kThermometerTool);
    // An earlier measurement ran through frames 1 to 10, so each pick starts again from the first.
    thermometer->imageChange("thermometer1.png");
    targetMarker->applyPosition(space.point(kThermometerTarget));
    thermometerHint->applyPosition(space.point(kThermometerPlace));
    thermometer->applyPosition(space.point(kThermometerHome));
}

void Tongue_Treatment::function_Plaster(kiln::Ref* /*sender*/) {
    plasterState = 1;
    beginToolPick(kPlasterTool);
    dragPlaster->applyPosition(space.point(kPlasterOffered));
}

// ---- Touches -------------------------------------------------------------------------------

void Tongue_Treatment::xtTouchesBegan(const kiln::TouchSet& touches, kiln::Event* /*event*/) {
    gazeOnTouchBegan(touches);
    if (touches.empty())
        return;
    hands.grab(touchPoint);
    // The board opens only for a plaster that is laid (state 3), visible and not cut. boardOpen
    // keeps a second touch from opening it again while it is up.
    if (plasterState == 3 && contains(tonguePlaster, touchPoint) && !boardOpen && !plasterCut &&
        tonguePlaster->isVisible()) {
        board.open();
        boardOpen = true;
    }
}

void Tongue_Treatment::xtTouchesMoved(const kiln::TouchSet& touches, kiln::Event* /*event*/) {
    gazeOnTouchMoved(touches);
    if (touches.empty())
        return;
    updateReturnDuration();
    // A false result ends the whole move, so the board neither paints nor cuts. This is how a
    // laser above its limit stops everything that follows.
    if (!hands.drag(touchPoint, space))
        return;
    if (board.brushMode)
        board.paint(touches.front());
    // Called on every move that gets this far, with the brush on or off; unlike painting, cutting
    // is not gated by a mode here.
    board.cut();
}

// Runs on each move of the held laser: the glow is carried along, the loop is started if pending,
// and every whole pimple under the probe is burst. One move can burst several.
void Tongue_Treatment::burnPimples() {
    laserGlow->applyPosition(touchPoint + Vec2(-80.0f * space.sx, 150.0f * space.sy));
    if (laserSoundPending) {
        loops.playOwn("Laser.m4a");
        laserSoundPending = false;
    }
    for (std::size_t i = 0; i < kPimples; ++i) {
        if (pimpleBurst[i] == 0 && overlaps(toolTip, pimples[i])) {
            // Marked at once, before the 0.3 s animation has run, so the next move over the same
            // pimple does not start it again.
            pimpleBurst[i] = 1;
            pimples[i]->applyAction(kiln::sequence(kiln::scaleTo(0.1f, space.s * 1.2f),
                                                   kiln::scaleTo(0.1f, space.s),
                                                   kiln::scaleTo(0.1f, 0.0f)));
        }
    }
    // Fires once all three are burst: {1, 1, 1} becomes {2, 1, 1}, so the next move fails this
    // test, while the 2 still keeps pimple 0 from bursting again. The indices are written out, so
    // a change of kPimples has to be made here too.
    if (pimpleBurst[0] == 1 && pimpleBurst[1] == 1 && pimpleBurst[2] == 1) {
        pimpleBurst[0] = 2;
        addBurst("starsExplosion1.plist", kRewardPoint, 500);
        audio()->playEffect("Particle.mp3");
    }
}

// Does nothing until the probe meets the marker; then the thermometer leaves the finger's control,
// settles over its hint and plays its frames until the timer ends the measurement.
void Tongue_Treatment::measureTemperature() {
    if (!overlaps(toolTip, targetMarker))
        return;
    // State 2 blocks a new grab through allowGrab and is the value function_ThermometerDone
    // requires before it acts.
    thermometerState = 2;
    loops.playOwn("Thermometer.m4a");
    thermometer->applyPosition(space.point(kThermometerPlace));
    toolTip->applyPosition(kToolParking);
    targetMarker->applyPosition(kToolParking);
    std::vector<std::string> frames;
    for (int n = 1; n <= 10; ++n)
        frames.push_back("thermometer" + std::to_string(n) + ".png");
    thermometer->applyAction(DesignSpace::frameAnimation(0.3f, frames));
    // Ten frames of 0.3 s take 3.0 s, so the end comes 0.2 s after the last frame. A change in
    // frame count or pace needs a new delay.
    QELTimer::QELScheduleOnce(this, &Tongue_Treatment::function_ThermometerDone, 3.2f);
}

// Swaps sprites when the probe meets the stitches: the dragged plaster, a child of the scene, is
// parked, and tonguePlaster, a child of the tongue layer, appears and sways with the tongue.
void Tongue_Treatment::layPlaster() {
    if (!overlaps(toolTip, stitches))
        return;
    // With 3 instead of 2, returnToolFromState no longer parks the plaster when the finger lifts.
    plasterState = 3;
    tonguePlaster->applyPosition(space.point(kTonguePlasterPoint));
    tonguePlaster->applyHidden(false);
    dragPlaster->applyPosition(kToolParking);
    if (tray.tools[kPlasterTool].button)
        tray.tools[kPlasterTool].button->applyEnabled(false);
    // A freshly laid plaster is whole, and xtTouchesBegan refuses to open the board while this
    // flag is set.
    plasterCut = false;
    function_ButtonDisabled();
}

void Tongue_Treatment::sprayMouth() {
    // The mist stands 100 design units above the finger, which is 200 screen units when sy is 2.
    if (sprayParticles)
        sprayParticles->applyPosition(touchPoint.x, touchPoint.y + 100.0f * space.sy);
    if (spraySoundPending) {
        loops.playOwn("Nose Spray.m4a");
        spraySoundPending = false;
    }
}

void Tongue_Treatment::xtTouchesEnded(const kiln::TouchSet& /*touches*/, kiln::Event* /*event*/) {
    rig.gazeEnded();
    rig.resetEyelids();

    releaseTools();
    board.putKnifeAway();
}

// Returns true when it has put the plaster back itself, and false for every other tool and state,
// including a laid plaster (3).
bool Tongue_Treatment::returnToolFromState(std::size_t index, int state) {
    // A plaster taken and dragged but not laid goes back like one that was only offered.
    if (index == kPlasterTool && state == 2) {
        plasterState = 0;
        // The list holds tonguePlaster, dragPlaster and the probe, so the offered sprite and its
        // tip leave together.
        for (kiln::Node* node : tray.tools[kPlasterTool].parkOnReturn)
            node->setPosition(kToolParking);
        return true;
    }
    return false;
}

void Tongue_Treatment::function_ThermometerDone(float /*dt*/) {
    // The timer may fire when no measurement is running any more; then there is no reward and no
    // tool is touched.
    if (thermometerState != 2)
        return;
    if (tray.tools[kSprayTool].button)
        tray.tools[kSprayTool].button->applyEnabled(true);
    loops.stopAll();
    // Back to 0, so allowGrab lets the thermometer be taken at its next pick.
    thermometerState = 0;
    function_ButtonEnabled();
    addBurst("starsExplosion1.plist", kRewardPoint, 500);
    audio()->playEffect("Particle.mp3");
    thermometer->applyPosition(kToolParking);
    thermometerHint->applyPosition(kToolParking);
    toolTip->applyPosition(kToolParking);
    hint.hide();
    restoreToolButton(kThermometerTool);
}

// ---- Drawing board -------------------------------------------------------------------------

void Tongue_Treatment::setTrayEnabledForBoard(bool enabled) {
    // Any of these buttons may be null, so each is checked before use.
    for (QELButtonImage* button : {tray.bagButton, tray.bagOpenButton, tray.bagDummyButton}) {
        if (button)
            button->applyEnabled(enabled);
    }
    // The spray is missing from this loop on purpose: it is switched through its button below, the
    // same switch the thermometer's pick uses, while these three go through their menus.
    for (Tool t : {kLaserTool, kThermometerTool, kPlasterTool}) {
        if (tray.tools[t].menu)
            tray.tools[t].menu->setEnabled(enabled);
    }
    if (tray.tools[kSprayTool].button)
        tray.tools[kSprayTool].button->applyEnabled(enabled);
    if (navigation.nextButton)
        navigation.nextButton->applyEnabled(enabled);
}

// Called at the end of buildSceneParts, so the board is built before a touch can open it.
void Tongue_Treatment::Create_Plaster_View_PlayArea() {
    board.build();
}

void Tongue_Treatment::Create_Plaster_Veiw() {
    board.rebuild();
}

void Tongue_Treatment::Show_Menu() {
    board.show();
}

void Tongue_Treatment::Hide_Menu() {
    board.hide();
}

void Tongue_Treatment::PencilThumbAction(kiln::Ref* sender) {
    board.chooseColour(sender);
}

void Tongue_Treatment::EraserAction(kiln::Ref* sender) {
    board.erase(sender);
}

void Tongue_Treatment::ScissorAction(kiln::Ref* sender) {
    board.takeKnife(sender);
}

void Tongue_Treatment::RightAction(kiln::Ref* sender) {
    board.apply(sender);
}

void Tongue_Treatment::maskedSpriteWithSprite(kiln::Sprite* textureSprite, kiln::Sprite* maskSprite,
                                              float dx, float dy) {
    board.maskedSpriteWithSprite(textureSprite, maskSprite, dx, dy);
}
