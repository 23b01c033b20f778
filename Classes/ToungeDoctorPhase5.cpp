/*
 * Runs a treatment scene in which tools are dragged over targets that fade under them, while a
 * joystick moves a round spotlight. init works out the screen factors, builds the nodes and has
 * the tool bag open itself. A tool button's action sets that tool's active flag; ccTouchesMoved
 * then carries the flagged tool and lets wearTargets fade what it touches; ccTouchesEnded silences
 * the loops and has Reset_Flag send the tool home. A tagged, delayed action then gives the button
 * its picture back. The spotlight moves apart from this, in flying, by the velocity steerJoystick
 * last set.
 */
#include "ToungeDoctorPhase5.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "GoogleAnalytics.h"
#include "Level_Screen.h"
#include "MenuTouchDown.h"
#include "QELArray.h"
#include "QELButton.h"
#include "QELButtonImage.h"
#include "QELFrameAnimation.h"
#include "QELImage.h"
#include "QELParticle.h"
#include "QELString.h"
#include "QELTimer.h"
#include "StandInArt.h"
#include "ToungeDoctorPhase6.h"
#include "actions/Actions.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "base/Random.h"
#include "demoClass.h"
#include "director/Director.h"
#include "input/Touch.h"
#include "scene/Menu.h"
#include "scene/ParticleSystem.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "storage/Plist.h"

using kiln::Vec2;

namespace {

const char* const kButtonSound = "btnpress.mp3";
const char* const kClickSound = "Click.mp3";
const char* const kBlankButton = "blank_button.png";
const char* const kStarBurst = "starsExplosion.plist";
const char* const kDirtBurst = "Dirt_Clining_Particals.plist";
const char* const kPimpleBurst = "Pimple_Remove_Paticals.plist";

// Tool button images, in bag order.
const char* const kToolButtonImages[ToungeDoctorPhase5::kTools] = {
    "BTN_Laser.png", "BTN_BugDrill.png", "BTN_CottonStick.png", "BTN_Tube.png"};

// Target layout (design points).
constexpr Vec2 kPimplePoints[ToungeDoctorPhase5::kPimples] = {{333, 561}, {232, 370}, {583, 210}};
// The index ties a bug together: its point here, its image in Injury_Button_Create, its bugDone
// flag and its entry in kBugBurstColours. A change of order in one list has to be made in the
// others too.
constexpr Vec2 kBugPoints[ToungeDoctorPhase5::kBugs] = {
    {144, 799}, {587, 719}, {503, 531}, {96, 490}};
constexpr Vec2 kDustPoints[ToungeDoctorPhase5::kDustSpots] = {{364, 734}, {703, 520}, {333, 243}};
constexpr Vec2 kWoundPoints[ToungeDoctorPhase5::kWounds] = {{128, 532}, {675, 330}};

// Tag of a tool menu's delayed return of its button.
constexpr int kReturnActionTag = 5501;

// The laser: above this design height it is pinned and its light stands at a fixed height.
constexpr float kLaserTop = 500.0f;
// Equals kLaserTop plus the 145 of kLightOffset.y, so the light does not jump when the finger
// crosses the limit: at 500 the free light stands at 500 + 145 = 645, the height it then keeps.
// Change one of the three numbers and another must follow.
constexpr float kPinnedLightY = 645.0f;
// The light's offset from the finger (design points).
constexpr Vec2 kLightOffset{85, 145};

kiln::AudioEngine* audio() {
    return kiln::AudioEngine::getInstance();
}

// Compares bounding boxes, not drawn shapes, so the empty corners of a picture count as contact. A
// null node overlaps nothing.
bool overlaps(const kiln::Node* a, const kiln::Node* b) {
    return a && b && a->getBoundingBox().intersectsRect(b->getBoundingBox());
}

// A w x w square from `corner`; its edges count as inside.
bool inSquare(Vec2 p, Vec2 corner, float w) {
    return p.x >= corner.x && p.x <= corner.x + w && p.y >= corner.y && p.y <= corner.y + w;
}

}  // namespace

ToungeDoctorPhase5::~ToungeDoctorPhase5() = default;

// ---- Set-up --------------------------------------------------------------------------------

bool ToungeDoctorPhase5::init() {
    if (!kiln::Layer::init())
        return false;
    GoogleAnalytics::sendScreen("Tuvrina_ToungeDoctorPhase5");
    demoClass::QELPromotion_ShowHomeScreenPopup(false);
    setKeypadEnabled(true);

    // Each pause is drawn as 2, 3 or 4 whole seconds. Both must be set before
    // Injury_Button_Create, which starts the pulses that read them.
    bagPulseDelayA = 2.0f + static_cast<float>(kiln::Random::next32() % 3u);
    bagPulseDelayB = 2.0f + static_cast<float>(kiln::Random::next32() % 3u);
    // Injury_Button_Create ends with a call of BTN_Bag1Action, which toggles this flag. Starting
    // from true makes that first call open the bag, so the scene begins with the tools flying out.
    bagClosed = true;
    setTouchEnabled(true);
    winSize = kiln::Director::getInstance()->getWinSize();
    // Scale factors against a 768 x 1024 layout; s is their mean, for nodes that should not be
    // stretched. A 1536 x 1536 window gives sx = 2, sy = 1.5 and s = 1.75. addImage and the code
    // after it read these, so nothing may be placed earlier.
    sx = winSize.width / 768.0f;
    sy = winSize.height / 1024.0f;
    s = (sx + sy) / 2.0f;

    background = addImage("Phase5_Bg.png", 384, 512);

    nextButton = addButton("setting_next.png", &ToungeDoctorPhase5::NextAction);
    nextButton->setScale(sx, 0.8f * sy);
    nextMenu = QELButton::btnAdd(nextButton, nullptr, 70 * sx, 725 * sy);
    if (nextMenu)
        addChild(nextMenu, 8);

    hintBanner = addImage("brush_hint.png", 93, 350, 100);
    // Folded to zero height, with the anchor on the top edge so that it unrolls downwards.
    // chooseTool scales it open and Reset_Flag folds it again.
    hintBanner->setScale(sx, 0.0f);
    hintBanner->applyAnchorPoint(0.5f, 1.0f);

    Injury_Button_Create();

    joystickPad = addImage("Joystick_Direction.png", 0, 0, 50);
    joystickPad->applyAnchorPoint(0.5f, 0.5f);
    joystickPad->applyPosition(690 * sx, 870 * sy + 50);
    joystickPad->applyScale(s);

    // Mask and rim start on the same point and flying gives both the same new position, so they
    // stay together. The rim is the one that counts as the spotlight in the overlap tests.
    spotMask = addImage("Hider_Black.png", 384, 512);
    spotRim = addImage("Hider_Round.png", 384, 512, 45);

    // The pad must already have its final position here: that point becomes the centre the knob
    // springs back to and steerJoystick measures from, and half the pad's width becomes the knob's
    // reach.
    joystickRadius = joystickPad->fetchWidth() * 0.5f * sx;
    joystickCentre = joystickPad->getPosition();
    joystickKnob = addImage("Joystick_Move.png", 0, 0, 50);
    joystickKnob->applyPosition(joystickCentre);
    joystickKnob->applyScale(s);

    // May be scheduled before the velocity and the flag are set below, because flying only moves
    // anything while the joystick is held and the velocity is not zero.
    QELTimer::QELSchedule(this, &ToungeDoctorPhase5::flying);
    spotVelocity = Vec2(0, 0);
    joystickActive = false;
    demoClass::QELPromotion_HideMoreButton();
    return true;
}

// Builds the bag, the tool menus, the tool sprites and their targets. The sprites wait at kParking
// until their button is pressed, while the targets lie in place from the start. The closing call
// of BTN_Bag1Action works on the bag buttons and the tool menus, so it has to come after they
// exist.
void ToungeDoctorPhase5::Injury_Button_Create() {
    bagClosedButton = addButton("setting_close.png", &ToungeDoctorPhase5::BTN_Bag1Action);
    bagOpenButton = addButton("setting_open.png", &ToungeDoctorPhase5::BTN_Bag1Action);
    for (QELButtonImage* item : {bagClosedButton, bagOpenButton})
        item->applyScale(s);
    bagClosedMenu = QELButton::btnAdd(bagClosedButton, nullptr, kBagStart.x * sx, kBagStart.y * sy);
    bagOpenMenu = QELButton::btnAdd(bagOpenButton, nullptr, kBagStart.x * sx, kBagStart.y * sy);
    for (QELButton* menu : {bagClosedMenu, bagOpenMenu}) {
        if (menu)
            addChild(menu, 7);
    }

    using Action = void (ToungeDoctorPhase5::*)(kiln::Ref*);
    const Action toolActions[kTools] = {
        &ToungeDoctorPhase5::BTN_LaserAction, &ToungeDoctorPhase5::BTN_BugDrillAction,
        &ToungeDoctorPhase5::BTN_CottonStickAction, &ToungeDoctorPhase5::BTN_TubeAction};
    // k is also the Tool value: toolButtons, toolMenus, kToolButtonImages, kToolPoints and
    // m_loopIds are all looked up with it later. toolActions must therefore keep the same order.
    for (std::size_t k = 0; k < kTools; ++k) {
        toolButtons[k] = addButton(kToolButtonImages[k], toolActions[k]);
        toolButtons[k]->applyScale(s);
        toolMenus[k] = MenuTouchDown::create(toolButtons[k]);
        if (toolMenus[k]) {
            toolMenus[k]->setPosition(designPoint(kBagPoint));
            addChild(toolMenus[k], 8);
        }
    }

    startBagPulse(bagClosedButton);
    startBagPulse(bagOpenButton);
    for (kiln::Menu* menu : toolMenus) {
        if (!menu)
            continue;
        // The tools start inside the bag, unseen and deaf to touches; BTN_Bag1Action switches the
        // touches on at once and shows each menu as its flight begins.
        menu->setVisible(false);
        menu->setTouchEnabled(false);
    }

    laserLight = addImage("Move_Laser_Light1.png", 0, 0, 15);
    laserLight->applyPosition(kParking);
    laserLight->applyAnchorPoint(0.3f, 0.8f);
    // Kept in a member because the same action is run again at each pick, after Reset_Flag has
    // stopped the light. It is null when the frames could not be made, hence the tests before it
    // is run.
    laserLightAnimation = foreverFrames(0.1f, {"Move_Laser_Light1.png", "Move_Laser_Light2.png"});
    if (laserLightAnimation)
        laserLight->runAction(laserLightAnimation.get());
    laser = addImage("Move_Laser.png", 0, 0, 15);
    laser->applyPosition(kParking);
    laser->applyAnchorPoint(0.3f, 0.8f);

    const char* const pimpleImages[kPimples] = {"Pimple1.png", "Pimple2.png", "Pimple3.png"};
    for (std::size_t i = 0; i < kPimples; ++i) {
        pimples[i] = addImage(pimpleImages[i], kPimplePoints[i].x, kPimplePoints[i].y);
        pimples[i]->applyScale(s);
    }

    bugDrill = addImage("Move_BugDrill1.png", 0, 0, 15);
    bugDrill->applyPosition(kParking);
    // Only built here. BTN_BugDrillAction starts it at each pick and returnTool stops it.
    bugDrillAnimation = foreverFrames(0.2f, {"Move_BugDrill1.png", "Move_BugDrill2.png",
                                             "Move_BugDrill3.png", "Move_BugDrill4.png"});

    const char* const bugImages[kBugs] = {"Bug1_Drill.png", "Bug2_Drill.png", "Bug3_Drill.png",
                                          "Bug4_Drill.png"};
    for (std::size_t j = 0; j < kBugs; ++j) {
        bugs[j] = addImage(bugImages[j], kBugPoints[j].x, kBugPoints[j].y);
        bugs[j]->applyScale(s);
    }

    cottonStick = addImage("Move_CottonStick.png", 0, 0, 15);
    cottonStick->applyPosition(kParking);
    cottonStick->applyAnchorPoint(0.5f, 0.5f);

    const char* const dustImages[kDustSpots] = {"Dust1.png", "Dust2.png", "Dust3.png"};
    for (std::size_t d = 0; d < kDustSpots; ++d) {
        dustSpots[d] = addImage(dustImages[d], kDustPoints[d].x, kDustPoints[d].y);
        dustSpots[d]->applyScale(s);
    }

    tube = addImage("Move_Tube.png", 0, 0, 15);
    tube->applyPosition(kParking);
    tube->applyScale(s);
    tube->applyAnchorPoint(0.5f, 0.5f);

    const char* const woundImages[kWounds] = {"Laser_Injury1.png", "Laser_Injury2.png"};
    for (std::size_t n = 0; n < kWounds; ++n) {
        laserWounds[n] = addImage(woundImages[n], kWoundPoints[n].x, kWoundPoints[n].y);
        laserWounds[n]->applyScale(s);
    }

    BTN_Bag1Action(nullptr);
}

// Places a picture by design coordinates, stretches it by sx and sy and hands it to the layer.
// Callers that want the proportions kept override the scale with s afterwards.
QELImage* ToungeDoctorPhase5::addImage(const std::string& file, float x, float y, int zOrder) {
    QELImage* image = StandInArt::image(file);
    image->applyPosition(designPoint(x, y));
    image->setScale(sx, sy);
    addChild(image, zOrder);
    return image;
}

// The callback holds a bare pointer to this layer, so the button must not be triggered after the
// layer is gone.
QELButtonImage* ToungeDoctorPhase5::addButton(const std::string& file,
                                              void (ToungeDoctorPhase5::*action)(kiln::Ref*)) {
    kiln::MenuItem::Callback callback = [this, action](kiln::Ref* sender) {
        (this->*action)(sender);
    };
    return StandInArt::button(file, std::move(callback));
}

// Collects the file names into an array, the first one creating it, and loops the resulting frames
// without end. Returns null when no animation could be made, so callers must test the result.
kiln::Action* ToungeDoctorPhase5::foreverFrames(float delay,
                                                std::initializer_list<const char*> files) {
    QELArray* names = nullptr;
    for (const char* file : files) {
        QELString* name = QELString::stringWithFormat("%s", file);
        if (!names)
            names = QELArray::setObjects(name);
        else
            names->setObject(name);
    }
    kiln::Animate* frames = QELFrameAnimation::applyFrame(delay, names);
    return frames ? kiln::repeatForever(frames) : nullptr;
}

// Five squeezes of 0.15 s, 0.75 s in all, between the two pauses; with pauses of 2 and 4 seconds
// the cycle lasts 6.75 s. A new action is made at each call because each of the two bag buttons
// needs its own, and equal pauses keep them in step.
void ToungeDoctorPhase5::startBagPulse(kiln::Node* item) {
    item->runAction(kiln::repeatForever(
        kiln::sequence(kiln::delayTime(bagPulseDelayA), kiln::scaleTo(0.15f, 0.8f * s, s),
                       kiln::scaleTo(0.15f, s, 0.8f * s), kiln::scaleTo(0.15f, 0.8f * s, s),
                       kiln::scaleTo(0.15f, s, 0.8f * s), kiln::scaleTo(0.15f, s, s),
                       kiln::delayTime(bagPulseDelayB))));
}

// ---- Bag -----------------------------------------------------------------------------------

void ToungeDoctorPhase5::BTN_Bag1Action(kiln::Ref* /*sender*/) {
    audio()->playEffect(kButtonSound);
    for (QELButtonImage* item : {bagClosedButton, bagOpenButton}) {
        // Besides the old pulse this cancels a Bag1_CloseMove_Animation still waiting on
        // bagClosedButton from an earlier tap; left alone, it would change the bag's picture in
        // the middle of the new flight.
        item->stopAllActions();
        // The pulse opens with a pause of at least 2 s, so it does not fight over the scale with
        // the 0.2 s press effect started next.
        startBagPulse(item);
        item->runAction(kiln::sequence(kiln::scaleTo(0.1f, 0.8f * s), kiln::scaleTo(0.1f, sx, sy)));
    }

    Bag1_OpenMove_Animation();
    if (bagClosed) {
        for (std::size_t k = 0; k < kTools; ++k) {
            kiln::Menu* menu = toolMenus[k];
            if (!menu)
                continue;
            menu->stopAllActions();
            menu->setTouchEnabled(true);
            // Staggers the tools. The first waits 0.4 s plus the fixed 0.1 s and flies 0.7 s,
            // arriving at 1.2 s; the fourth waits 0.7 s plus 0.1 s and arrives at 1.5 s.
            const float delay = 0.3f + 0.1f * static_cast<float>(k + 1);
            menu->runAction(
                kiln::sequence(kiln::delayTime(delay), kiln::delayTime(0.1f), kiln::show(),
                               kiln::easeBackOut(kiln::moveTo(0.7f, designPoint(kToolPoints[k])))));
        }
        // Matters for the first opening, when the bag slides from kBagStart to kBagPoint, where
        // the tools are waiting. It takes 0.3 s, so the bag is there before the first tool shows
        // at 0.5 s.
        for (QELButton* menu : {bagClosedMenu, bagOpenMenu}) {
            if (menu)
                menu->runAction(kiln::moveTo(0.3f, designPoint(kBagPoint)));
        }
        bagClosed = false;
        // The bag keeps its open look until 1.7 s, after the last tool has landed at 1.5 s.
        bagClosedButton->runAction(kiln::sequence(
            kiln::delayTime(1.7f), kiln::callFunc([this] { Bag1_CloseMove_Animation(); })));
    } else {
        for (std::size_t k = 0; k < kTools; ++k) {
            kiln::Menu* menu = toolMenus[k];
            if (!menu)
                continue;
            menu->stopAllActions();
            menu->setTouchEnabled(false);
            // Mirror of the opening, without the first wait: the fourth tool leaves at 0.3 s, is
            // back at 1.0 s and is hidden at 1.1 s. Touches are already off, so a tool cannot be
            // picked on its way in.
            menu->runAction(
                kiln::sequence(kiln::delayTime(0.1f * static_cast<float>(k)),
                               kiln::easeBackIn(kiln::moveTo(0.7f, designPoint(kBagPoint))),
                               kiln::delayTime(0.1f), kiln::hide()));
        }
        bagClosed = true;
        // The last tool is hidden at 1.1 s, so the bag takes its closed look after that.
        bagClosedButton->runAction(kiln::sequence(
            kiln::delayTime(1.3f), kiln::callFunc([this] { Bag1_CloseMove_Animation(); })));
    }
}

// Dresses the bag as open for the length of a flight, whichever way the tools go: the open button
// is shown with the dummy picture and the closed button wears the open one.
// Bag1_CloseMove_Animation undoes this.
void ToungeDoctorPhase5::Bag1_OpenMove_Animation() {
    bagOpenButton->changeNormalImage("setting_open_dummy.png");
    bagOpenButton->changeSelectedImage("setting_open_dummy.png");
    bagOpenButton->applyHidden(false);
    bagClosedButton->changeNormalImage("setting_open.png");
    bagClosedButton->changeSelectedImage("setting_open.png");
}

void ToungeDoctorPhase5::Bag1_CloseMove_Animation() {
    bagOpenButton->changeNormalImage("setting_close.png");
    bagOpenButton->changeSelectedImage("setting_close.png");
    bagOpenButton->applyHidden(true);
    bagClosedButton->changeNormalImage("setting_close.png");
    bagClosedButton->changeSelectedImage("setting_close.png");
}

// Locks the bag from the first move with a tool until restoreButton. A toggle in between would
// stop the tool menus' actions, and with them the pending return that gives the tool its button
// back.
void ToungeDoctorPhase5::setBagItemsEnabled(bool enabled) {
    bagClosedButton->applyEnabled(enabled);
    bagOpenButton->applyEnabled(enabled);
}

// ---- Tool buttons --------------------------------------------------------------------------

void ToungeDoctorPhase5::chooseTool(Tool tool, QELImage* sprite, const char* hintImage) {
    // Next shrinks to nothing while a tool is in hand; Reset_Flag brings it back.
    nextButton->runAction(kiln::easeBackIn(kiln::scaleTo(0.5f, 0.0f)));
    toolButtons[tool]->stopAllActions();
    switch (tool) {
        case kLaser:
            Laser_Close_Animation();
            break;
        case kBugDrill:
            BugDrill_Close_Animation();
            break;
        case kCottonStick:
            CottonStick_Close_Animation();
            break;
        case kTube:
        case kTools:
            Tube_Close_Animation();
            break;
    }
    // A tool chosen again before its last return finished must not get its button back (and
    // its loop stopped) by that return half-way through the new drag.
    if (kiln::Menu* menu = toolMenus[tool])
        menu->stopActionByTag(kReturnActionTag);
    // Ends a flight home that is still running, whose last step would hide the sprite. The sprite
    // then appears on the very point where its button has just gone blank, so the button seems to
    // come loose.
    sprite->stopAllActions();
    sprite->applyHidden(false);
    sprite->applyPosition(designPoint(kToolPoints[tool]));
    sprite->runAction(kiln::sequence(kiln::scaleTo(0.15f, 1.3f * s), kiln::scaleTo(0.15f, s),
                                     kiln::scaleTo(0.1f, 1.1f * s), kiln::scaleTo(0.1f, s)));
    hintBanner->imageChange(hintImage);
    hintBanner->stopAllActions();
    hintBanner->runAction(kiln::easeBackOut(kiln::scaleTo(2.0f, s)));
}

void ToungeDoctorPhase5::BTN_LaserAction(kiln::Ref* /*sender*/) {
    audio()->playEffect(kClickSound);
    // The loop is not started here but by the first move that brings the finger to kLaserTop or
    // lower.
    laserSoundPending = true;
    laserActive = true;
    chooseTool(kLaser, laser, "Hint_Laser1.png");
    laserLight->stopAllActions();
    if (laserLightAnimation)
        laserLight->runAction(laserLightAnimation.get());
    // The light joins in after 0.5 s, when the pop that chooseTool gives the laser (0.15 + 0.15 +
    // 0.1 + 0.1 s) has ended.
    laserLight->runAction(kiln::sequence(kiln::delayTime(0.5f), kiln::show()));
}

void ToungeDoctorPhase5::BTN_BugDrillAction(kiln::Ref* /*sender*/) {
    audio()->playEffect(kClickSound);
    drillSoundPending = true;
    drillActive = true;
    chooseTool(kBugDrill, bugDrill, "Hint_BugDrill.png");
    // Has to follow chooseTool, which stops all actions of the sprite and would end the frame
    // animation at once if it were started earlier.
    bugDrill->imageChange("Move_BugDrill1.png");
    bugDrill->applyAlpha(255);
    if (bugDrillAnimation)
        bugDrill->runAction(bugDrillAnimation.get());
}

void ToungeDoctorPhase5::BTN_CottonStickAction(kiln::Ref* /*sender*/) {
    stickActive = true;
    audio()->playEffect(kClickSound);
    // Unlike the laser and the drill, this loop starts with the pick itself and needs no pending
    // flag.
    m_loopIds[kCottonStick] = playLoop("Electricity_CottonStick.mp3");
    chooseTool(kCottonStick, cottonStick, "Hint_CottonStick.png");
}

void ToungeDoctorPhase5::BTN_TubeAction(kiln::Ref* /*sender*/) {
    tubeActive = true;
    audio()->playEffect(kClickSound);
    m_loopIds[kTube] = playLoop("ToungClener_Sound.m4a");
    chooseTool(kTube, tube, "Hint_Tube.png");
}

// Both the normal and the selected picture go blank, so the button does not show beside the sprite
// taken from it, pressed or not.
void ToungeDoctorPhase5::Laser_Close_Animation() {
    toolButtons[kLaser]->changeNormalImage(kBlankButton);
    toolButtons[kLaser]->changeSelectedImage(kBlankButton);
}

void ToungeDoctorPhase5::BugDrill_Close_Animation() {
    toolButtons[kBugDrill]->changeNormalImage(kBlankButton);
    toolButtons[kBugDrill]->changeSelectedImage(kBlankButton);
}

void ToungeDoctorPhase5::CottonStick_Close_Animation() {
    toolButtons[kCottonStick]->changeNormalImage(kBlankButton);
    toolButtons[kCottonStick]->changeSelectedImage(kBlankButton);
}

void ToungeDoctorPhase5::Tube_Close_Animation() {
    toolButtons[kTube]->changeNormalImage(kBlankButton);
    toolButtons[kTube]->changeSelectedImage(kBlankButton);
}

// Last step of a return: unlocks the bag, puts the button's picture back and silences the effects.
// It runs when the sprite's flight home is over, not at the release.
void ToungeDoctorPhase5::restoreButton(Tool tool, const char* image) {
    setBagItemsEnabled(true);
    toolButtons[tool]->changeNormalImage(image);
    toolButtons[tool]->changeSelectedImage(image);
    stopAllEffects();
}

void ToungeDoctorPhase5::Laser_Open_Animation() {
    restoreButton(kLaser, kToolButtonImages[kLaser]);
}

void ToungeDoctorPhase5::BugDrill_Open_Animation() {
    if (bugRewardPending) {
        // The stop of every effect just below silences these two at once: this second
        // reward shows only its burst.
        audio()->playEffect("Thank_You.mp3");
        audio()->playEffect("Smile_Clean_Girl_Boy.mp3");
        addBurst(kStarBurst, bugDrill->getPosition());
        bugRewardPending = false;
    }
    restoreButton(kBugDrill, kToolButtonImages[kBugDrill]);
}

void ToungeDoctorPhase5::CottonStick_Open_Animation() {
    restoreButton(kCottonStick, kToolButtonImages[kCottonStick]);
}

void ToungeDoctorPhase5::Tube_Open_Animation() {
    restoreButton(kTube, kToolButtonImages[kTube]);
}

// ---- Touches -------------------------------------------------------------------------------

void ToungeDoctorPhase5::touchesBegan(const kiln::TouchSet& touches, kiln::Event* event) {
    ccTouchesBegan(touches, event);
}

void ToungeDoctorPhase5::touchesMoved(const kiln::TouchSet& touches, kiln::Event* event) {
    ccTouchesMoved(touches, event);
}

void ToungeDoctorPhase5::touchesEnded(const kiln::TouchSet& touches, kiln::Event* event) {
    ccTouchesEnded(touches, event);
}

// A cancelled touch counts as a release; otherwise the tool would stay active and the joystick
// would keep steering.
void ToungeDoctorPhase5::touchesCancelled(const kiln::TouchSet& touches, kiln::Event* event) {
    ccTouchesEnded(touches, event);
}

void ToungeDoctorPhase5::ccTouchesBegan(const kiln::TouchSet& touches, kiln::Event* /*event*/) {
    if (touches.empty() || !touches.front())
        return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    // The drag has to begin on the knob, not just on the pad. The velocity is still zero here, so
    // the spotlight waits for the first move.
    if (joystickKnob->getBoundingBox().containsPoint(touchPoint))
        joystickActive = true;
}

void ToungeDoctorPhase5::ccTouchesMoved(const kiln::TouchSet& touches, kiln::Event* /*event*/) {
    if (touches.empty() || !touches.front())
        return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());

    if (laserActive) {
        setBagItemsEnabled(false);
        // Above the limit the laser follows the finger sideways only. On a 768 x 1024 screen a
        // finger at (300, 700) puts the laser at (300, 500) and the light at (385, 645); at (300,
        // 400) the light stands at (385, 545).
        if (touchPoint.y > kLaserTop * sy) {
            laser->applyPosition(touchPoint.x, kLaserTop * sy);
            laserLight->applyPosition(touchPoint.x + kLightOffset.x * sx, kPinnedLightY * sy);
        } else {
            if (laserSoundPending) {
                m_loopIds[kLaser] = playLoop("Laser.m4a");
                laserSoundPending = false;
            }
            laser->applyPosition(touchPoint);
            laserLight->applyPosition(touchPoint + designPoint(kLightOffset));
        }
        // The light, not the laser's body, is what wears the pimples, and it does so without the
        // spotlight. The other three tools need it.
        wearTargets(laserLight, pimples, pimpleDone, false, kPimpleBurst, false);
        if (!pimpleRewardGiven &&
            std::all_of(pimpleDone.begin(), pimpleDone.end(), [](bool done) { return done; })) {
            giveReward(spotRim->getPosition());
            pimpleRewardGiven = true;
        }
    }

    if (joystickActive) {
        const double dx = static_cast<double>(touchPoint.x) - static_cast<double>(joystickCentre.x);
        const double dy = static_cast<double>(touchPoint.y) - static_cast<double>(joystickCentre.y);
        const double radius = static_cast<double>(joystickRadius);
        // Outside the circle the knob and the velocity stay as they were, so a finger that slides
        // off the pad keeps the spotlight going the same way until it lifts.
        if (dx * dx + dy * dy < radius * radius) {
            joystickKnob->applyPosition(touchPoint);
            steerJoystick();
        }
    }

    auto allDone = [](const auto& flags) {
        return std::all_of(flags.begin(), flags.end(), [](bool done) { return done; });
    };

    if (drillActive) {
        setBagItemsEnabled(false);
        bugDrill->applyPosition(touchPoint);
        // Cleared at the first move, so one drag starts one loop however many moves follow.
        if (drillSoundPending) {
            m_loopIds[kBugDrill] = playLoop("Dril.mp3");
            drillSoundPending = false;
        }
        wearTargets(bugDrill, bugs, bugDone, true, kStarBurst, true);
        // bugRewardGiven keeps this to a single time, while bugRewardPending lasts until the drill
        // is home, where BugDrill_Open_Animation spends it on a second burst.
        if (!bugRewardPending && allDone(bugDone) && !bugRewardGiven) {
            bugRewardGiven = true;
            giveReward(spotRim->getPosition());
            bugRewardPending = true;
        }
    }

    if (stickActive) {
        setBagItemsEnabled(false);
        cottonStick->applyPosition(touchPoint);
        wearTargets(cottonStick, dustSpots, dustDone, true, kDirtBurst, false);
        if (!dustRewardGiven && allDone(dustDone)) {
            giveReward(spotRim->getPosition());
            dustRewardGiven = true;
        }
    }

    if (tubeActive) {
        setBagItemsEnabled(false);
        tube->applyPosition(touchPoint);
        wearTargets(tube, laserWounds, woundDone, true, kDirtBurst, false);
        if (!woundRewardGiven && allDone(woundDone)) {
            giveReward(spotRim->getPosition());
            woundRewardGiven = true;
        }
    }
}

void ToungeDoctorPhase5::ccTouchesEnded(const kiln::TouchSet& touches, kiln::Event* /*event*/) {
    if (touches.empty() || !touches.front())
        return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    // Silences the loops at the release itself; restoreButton would do so only half a second
    // later.
    stopAllEffects();
    joystickActive = false;
    joystickKnob->applyPosition(joystickCentre);
    spotVelocity = Vec2(0, 0);
    Reset_Flag();
}

void ToungeDoctorPhase5::steerJoystick() {
    const Vec2 c = joystickCentre;
    // Cuts the square around the pad into nine cells: l is half a cell and w a whole one. With a
    // radius of 90, l = 30 and w = 60, so a finger 10 right and 50 up of the centre is in the
    // upper cell and steers up, while 40 right and 50 up is in a corner and steers diagonally. A
    // point on a shared edge goes to the straight direction, since those tests come first and
    // include their edges.
    const float l = joystickRadius * 2.0f / 6.0f;
    const float w = joystickRadius * 2.0f / 3.0f;
    const Vec2 p = touchPoint;
    // The direction triangles never match (TriangleFormula answers no); the squares and the
    // corners decide, and the centre square leaves the velocity as it was.
    if (TriangleFormula(c.x, c.y, c.x - l, c.y + l, c.x + l, c.y + l, p.x, p.y) ||
        inSquare(p, Vec2(c.x - l, c.y + l), w)) {
        spotVelocity = Vec2(0, kSpotStep);
    } else if (TriangleFormula(c.x, c.y, c.x - l, c.y - l, c.x + l, c.y - l, p.x, p.y) ||
               inSquare(p, Vec2(c.x - l, c.y - l - w), w)) {
        spotVelocity = Vec2(0, -kSpotStep);
    } else if (TriangleFormula(c.x, c.y, c.x - l, c.y + l, c.x - l, c.y - l, p.x, p.y) ||
               inSquare(p, Vec2(c.x - l - w, c.y - l), w)) {
        spotVelocity = Vec2(-kSpotStep, 0);
    } else if (TriangleFormula(c.x, c.y, c.x + l, c.y + l, c.x + l, c.y - l, p.x, p.y) ||
               inSquare(p, Vec2(c.x + l, c.y - l), w)) {
        spotVelocity = Vec2(kSpotStep, 0);
    } else if (p.x > c.x + l && p.y > c.y + l) {
        spotVelocity = Vec2(kSpotStep, kSpotStep);
    } else if (p.x < c.x - l && p.y > c.y + l) {
        spotVelocity = Vec2(-kSpotStep, kSpotStep);
    } else if (p.x < c.x - l && p.y < c.y - l) {
        spotVelocity = Vec2(-kSpotStep, -kSpotStep);
    } else if (p.x > c.x + l && p.y < c.y - l) {
        spotVelocity = Vec2(kSpotStep, -kSpotStep);
    }
}

// Runs at each move of a tool. One shared N forces the targets and their done flags to be the same
// size. The tool can wear several targets in one move if its box touches them all.
template <std::size_t N>
void ToungeDoctorPhase5::wearTargets(QELImage* tool, std::array<QELImage*, N>& targets,
                                     std::array<bool, N>& done, bool needsSpotlight,
                                     const char* particle, bool tinted) {
    for (std::size_t i = 0; i < N; ++i) {
        QELImage* target = targets[i];
        // The spotlight test asks whether the tool touches the rim's box, not whether the target
        // does.
        if (!overlaps(target, tool) || (needsSpotlight && !underSpotlight(tool)))
            continue;
        // Wear comes in two stages. Each touching move takes kWearStep off the opacity, never
        // going below 0; only a further touching move at 0 marks the target done and fires its
        // burst. From 255 that is 255 / kWearStep moves, rounded up, plus one. The done flag keeps
        // later moves from repeating the burst.
        const int opacity = target->getOpacity();
        if (opacity != 0) {
            target->applyAlpha(static_cast<float>(std::max(0, opacity - kWearStep)));
        } else if (!done[i]) {
            if (tinted)
                addTintedBurst(particle, target->getPosition(), kBugBurstColours[i]);
            else
                addBurst(particle, target->getPosition());
            target->applyAlpha(0);
            done[i] = true;
        }
    }
}

bool ToungeDoctorPhase5::underSpotlight(const kiln::Node* tool) const {
    return overlaps(tool, spotRim);
}

void ToungeDoctorPhase5::giveReward(Vec2 at) {
    audio()->playEffect("Thank_You.mp3");
    audio()->playEffect("Smile_Clean_Girl_Boy.mp3");
    addBurst(kStarBurst, at);
}

// Returns null when the particle system could not be made, in which case nothing is scaled.
kiln::ParticleSystem* ToungeDoctorPhase5::addBurst(const char* plist, Vec2 at) {
    QELParticle* burst = QELParticle::particleAdd(this, plist, at.x, at.y);
    if (burst)
        burst->setScale(sx, sy);
    return burst;
}

// Fires a burst in a given colour by changing a copy of the particle description before the system
// is created. Returns null, adding nothing to the scene, if the file, its root or the system
// fails.
kiln::ParticleSystem* ToungeDoctorPhase5::addTintedBurst(const char* plist, Vec2 at,
                                                         kiln::Color3B colour) {
    kiln::PlistValue root;
    // loadPlistFile logs a missing or malformed file.
    if (!kiln::loadPlistFile(plist, root))
        return nullptr;
    const kiln::PlistValue::Dict* dict = root.asDict();
    if (!dict) {
        kiln::logError("Cannot create particle system %s: the root is not a dictionary", plist);
        return nullptr;
    }
    kiln::PlistValue::Dict tinted = *dict;
    // The description takes channels from 0 to 1, so 0 to 255 is divided down: 51 becomes 0.2.
    // Dividing by 255.0 rather than 255 keeps the fraction.
    tinted["startColorRed"] = kiln::PlistValue::ofReal(colour.r / 255.0);
    tinted["startColorGreen"] = kiln::PlistValue::ofReal(colour.g / 255.0);
    tinted["startColorBlue"] = kiln::PlistValue::ofReal(colour.b / 255.0);
    tinted["startColorAlpha"] = kiln::PlistValue::ofReal(1.0);
    kiln::ParticleSystem* burst = kiln::ParticleSystem::createWithDictionary(
        kiln::PlistValue::ofDict(std::move(tinted)), plist);
    if (!burst)
        return nullptr;
    burst->setPosition(at);
    burst->setScale(sx, sy);
    addChild(burst);
    return burst;
}

unsigned ToungeDoctorPhase5::playLoop(const char* file) {
    return audio()->playEffect(file, true);
}

// Stops all effects, one-shot sounds included, not just this scene's loops. The ids are cleared
// with them so that onExit does not later stop an id that is no longer ours.
void ToungeDoctorPhase5::stopAllEffects() {
    audio()->stopAllEffects();
    m_loopIds.fill(0);
}

// ---- Putting tools back ----------------------------------------------------------------------

void ToungeDoctorPhase5::returnTool(Tool tool, QELImage* sprite,
                                    void (ToungeDoctorPhase5::*reopen)()) {
    sprite->stopAllActions();
    sprite->runAction(
        kiln::sequence(kiln::moveTo(0.5f, designPoint(kToolPoints[tool])), kiln::hide()));
    // The reopening runs on the menu, not on the sprite, and waits the same 0.5 s as the flight,
    // so the button's picture returns as the sprite vanishes. The tag lets chooseTool cancel just
    // this action. Without a menu there is nothing to carry the wait, and the button is restored
    // at once.
    if (kiln::Menu* menu = toolMenus[tool]) {
        kiln::Action* reopenLater = kiln::sequence(
            kiln::delayTime(0.5f), kiln::callFunc([this, reopen] { (this->*reopen)(); }));
        reopenLater->setTag(kReturnActionTag);
        menu->runAction(reopenLater);
    } else {
        (this->*reopen)();
    }
}

void ToungeDoctorPhase5::Reset_Flag() {
    // Reached at the end of each touch, even when no tool was held; the hint and Next then simply
    // go to the state they have between drags.
    hintBanner->stopAllActions();
    hintBanner->runAction(kiln::easeBackIn(kiln::scaleTo(2.0f, s, 0.0f)));
    nextButton->runAction(kiln::easeBackOut(kiln::scaleTo(0.5f, s)));

    if (laserActive) {
        stopAllEffects();
        laserLight->stopAllActions();
        // The light does not fly home with the laser: it is hidden and parked at once.
        laserLight->applyHidden(true);
        laserLight->applyPosition(kParking);
        returnTool(kLaser, laser, &ToungeDoctorPhase5::Laser_Open_Animation);
    }
    if (drillActive) {
        stopAllEffects();
        returnTool(kBugDrill, bugDrill, &ToungeDoctorPhase5::BugDrill_Open_Animation);
    }
    if (stickActive)
        returnTool(kCottonStick, cottonStick, &ToungeDoctorPhase5::CottonStick_Open_Animation);
    if (tubeActive)
        returnTool(kTube, tube, &ToungeDoctorPhase5::Tube_Open_Animation);

    // Cleared only after the tests above, which use the flags to tell which tools have to go home.
    laserActive = false;
    drillActive = false;
    stickActive = false;
    tubeActive = false;
}

// Moves the spotlight by a fixed step per tick, without regard to the time passed, for as long as
// the joystick is held.
void ToungeDoctorPhase5::flying(float /*dt*/) {
    if (!joystickActive || (spotVelocity.x == 0.0f && spotVelocity.y == 0.0f))
        return;
    const Vec2 p = spotRim->getPosition() + spotVelocity;
    // A step that would take the centre out of the window is dropped whole, so a diagonal push
    // against an edge does not slide along it.
    if (p.x < 0.0f || p.y < 0.0f || p.x > winSize.width || p.y > winSize.height)
        return;
    spotRim->applyPosition(p);
    spotMask->applyPosition(p);
}

// ---- Geometry ------------------------------------------------------------------------------

float ToungeDoctorPhase5::HeronsFormula(float x1, float y1, float x2, float y2, float x3,
                                        float y3) {
    auto side = [](float ax, float ay, float bx, float by) {
        const float dx = ax - bx;
        const float dy = ay - by;
        return static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    };
    // Area from the three side lengths, with h as half the perimeter. For (0,0), (3,0), (3,4) the
    // sides are 3, 4 and 5, h = 6, the product is 6 * 3 * 2 * 1 = 36 and the area 6.
    const float a = side(x1, y1, x2, y2);
    const float b = side(x2, y2, x3, y3);
    const float c = side(x3, y3, x1, y1);
    const float h = (a + b + c) * 0.5f;
    const float product = h * (h - a) * (h - b) * (h - c);
    return static_cast<float>(std::sqrt(static_cast<double>(product)));
}

bool ToungeDoctorPhase5::TriangleFormula(float x1, float y1, float x2, float y2, float x3, float y3,
                                         float px, float py) {
    const float a1 = HeronsFormula(x1, y1, x2, y2, px, py);
    const float a2 = HeronsFormula(x2, y2, x3, y3, px, py);
    const float a3 = HeronsFormula(x3, y3, x1, y1, px, py);
    const float whole = HeronsFormula(x1, y1, x2, y2, x3, y3);
    // The areas are worked out but never compared: the answer is always no.
    static_cast<void>(a1 + a2 + a3 + whole);
    return false;
}

// ---- Navigation ----------------------------------------------------------------------------

void ToungeDoctorPhase5::NextAction(kiln::Ref* /*sender*/) {
    // Must come before the button sound, which it would otherwise cut off.
    stopAllEffects();
    audio()->playEffect(kButtonSound);
    setTouchEnabled(false);
    nextButton->runAction(
        kiln::sequence(kiln::scaleTo(0.15f, 0.8f * s, s), kiln::scaleTo(0.15f, s, 0.8f * s),
                       kiln::scaleTo(0.15f, 0.8f * s, s), kiln::scaleTo(0.15f, s, 0.8f * s),
                       kiln::scaleTo(0.15f, s, s)));
    kiln::Director::getInstance()->replaceScene(ToungeDoctorPhase6::scene());
}

// Does not silence anything itself: onExit stops the loops when the scene is replaced.
void ToungeDoctorPhase5::keyBackClicked() {
    kiln::Director::getInstance()->replaceScene(Level_Screen::scene());
}

void ToungeDoctorPhase5::onExit() {
    // The loops of this scene end with it; other sounds (the next scene's) are left alone.
    for (unsigned& id : m_loopIds) {
        // An id of 0 means that the tool has no loop on record.
        if (id != 0)
            audio()->stopEffect(id);
        id = 0;
    }
    kiln::Layer::onExit();
}
