/*
 * Runs a scene in which tools picked by button are dragged over targets until these fade away.
 * init lays out the images, and defineTools fills the tray with one entry per tool, indexed by its
 * Tool value. A pick sets the tool's active flag; moves read the flags, place the tools and pass
 * the targets to wearTargets; the touch's end runs Reset_Flag, which sends active tools home and
 * has their buttons restored half a second later. The done and reward flags are not reset here, so
 * a removal and a group's reward are not repeated.
 */
#include "ToungeDoctorPhase5.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "GoogleAnalytics.h"
#include "QELButtonImage.h"
#include "QELImage.h"
#include "QELParticle.h"
#include "QELTimer.h"
#include "SceneFlow.h"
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

// The star burst serves twice: tinted for a removed bug, and in its own colours for a reward. The
// dirt burst is shared by the dust spots and the laser wounds.
const char* const kStarBurst = "starsExplosion.plist";
const char* const kDirtBurst = "Dirt_Clining_Particals.plist";
const char* const kPimpleBurst = "Pimple_Remove_Paticals.plist";

// Target layout (design points).
constexpr Vec2 kPimplePoints[ToungeDoctorPhase5::kPimples] = {{333, 561}, {232, 370}, {583, 210}};
// The index ties a bug's point, image and burst colour together: entry 1 stands at (587, 719),
// shows Bug2_Drill.png and bursts in {241, 50, 16}. Reorder all three lists together.
constexpr Vec2 kBugPoints[ToungeDoctorPhase5::kBugs] = {
    {144, 799}, {587, 719}, {503, 531}, {96, 490}};
constexpr Vec2 kDustPoints[ToungeDoctorPhase5::kDustSpots] = {{364, 734}, {703, 520}, {333, 243}};
constexpr Vec2 kWoundPoints[ToungeDoctorPhase5::kWounds] = {{128, 532}, {675, 330}};

// Tag of a tool menu's delayed return of its button.
constexpr int kReturnActionTag = 5501;

// The laser: above this design height it is pinned and its light stands at a fixed height.
constexpr float kLaserTop = 500.0f;
// Equals kLaserTop plus the light's y offset, 500 + 145 = 645, so the light does not jump when the
// finger crosses the laser's upper limit. Change the three values together.
constexpr float kPinnedLightY = 645.0f;
// The light's offset from the finger (design points).
constexpr Vec2 kLightOffset{85, 145};

}  // namespace

ToungeDoctorPhase5::~ToungeDoctorPhase5() = default;

// ---- Set-up --------------------------------------------------------------------------------

bool ToungeDoctorPhase5::init() {
    if (!kiln::Layer::init())
        return false;
    GoogleAnalytics::sendScreen("Tuvrina_ToungeDoctorPhase5");
    demoClass::QELPromotion_ShowHomeScreenPopup(false);
    setKeypadEnabled(true);

    bag.chooseDelays();
    setTouchEnabled(true);
    winSize = kiln::Director::getInstance()->getWinSize();
    // Has to be set before the first image is placed, since every position and scale below is
    // worked out from it.
    space = DesignSpace::ofWindow();

    background = space.image(this, "Phase5_Bg.png", 384, 512);

    // Next stands at the top left and squashes more slowly than in the other scenes.
    PatientNavigation::NextStyle next;
    next.point = Vec2(70, 725);
    next.zOrder = 8;
    next.pressStep = 0.15f;
    next.pressFactor = 0.8f;
    next.pressStopsFirst = false;
    navigation.buildNext(
        this, space, Vec2(space.sx, 0.8f * space.sy),
        [this](kiln::Ref* sender) { NextAction(sender); }, next);

    hintBanner = space.image(this, "brush_hint.png", 93, 350, 100);
    // The banner starts with no height and so cannot be seen. With the anchor on its top edge it
    // unrolls downwards when chooseTool scales it up, and Reset_Flag rolls it back up to that
    // edge.
    hintBanner->setScale(space.sx, 0.0f);
    hintBanner->applyAnchorPoint(0.5f, 1.0f);

    Injury_Button_Create();

    spotlight.build();
    // Scheduled once the spotlight is built, because flying steps it.
    QELTimer::QELSchedule(this, &ToungeDoctorPhase5::flying);
    demoClass::QELPromotion_HideMoreButton();
    return true;
}

void ToungeDoctorPhase5::defineTools() {
    using Scene = ToungeDoctorPhase5;
    // The member pointers let one table describe all four tools: the loop below binds them to this
    // scene, so adding a tool means a new row, a Tool value and a point rather than another block
    // of code.
    struct ToolData {
        const char* button;
        const char* hint;
        void (Scene::*pick)(kiln::Ref*);
        bool Scene::*active;
        void (Scene::*reopen)();
    };
    // The rows must stand in the order of the Tool enum, because the row number also picks the
    // point from kToolPoints and becomes the index in tray.tools.
    const ToolData tools[kTools] = {
        {"BTN_Laser.png", "Hint_Laser1.png", &Scene::BTN_LaserAction, &Scene::laserActive,
         &Scene::Laser_Open_Animation},
        {"BTN_BugDrill.png", "Hint_BugDrill.png", &Scene::BTN_BugDrillAction, &Scene::drillActive,
         &Scene::BugDrill_Open_Animation},
        {"BTN_CottonStick.png", "Hint_CottonStick.png", &Scene::BTN_CottonStickAction,
         &Scene::stickActive, &Scene::CottonStick_Open_Animation},
        {"BTN_Tube.png", "Hint_Tube.png", &Scene::BTN_TubeAction, &Scene::tubeActive,
         &Scene::Tube_Open_Animation},
    };
    // All tool points share the height 85, so the first one can stand for the whole row.
    tray.trayY = kToolPoints[0].y;
    // Starting from an empty list keeps each tool's index equal to its Tool value, which the code
    // relies on wherever it writes tray.tools[tool].
    tray.tools.clear();
    for (std::size_t k = 0; k < kTools; ++k) {
        const ToolData& data = tools[k];
        // The tool receives the address of the scene's own active flag, not a copy. The pick
        // methods set that flag and ccTouchesMoved reads it directly, while Reset_Flag reaches it
        // through the tool's held member.
        PatientTool tool = ToolTray::makeTool(
            data.button, data.hint, kToolPoints[k].x,
            [this, pick = data.pick](kiln::Ref* sender) { (this->*pick)(sender); },
            &(this->*data.active));
        tool.home = kToolPoints[k];
        // Pairs with the setVisible(true) in chooseTool, which brings the sprite back at the next
        // pick.
        tool.hideAtHome = true;
        tool.onReturn = [this, reopen = data.reopen] { (this->*reopen)(); };
        tray.tools.push_back(std::move(tool));
    }
    // Putting the laser or the drill back silences it (and parks the laser's light).
    tray.tools[kLaser].release = [this] {
        loops.stopAll();
        // Also cancels the delayed show() started by BTN_LaserAction, so a laser put back within
        // half a second does not have its light switched on afterwards. The blinking stops too and
        // is started again at the next pick.
        laserLight->stopAllActions();
        laserLight->applyHidden(true);
        laserLight->applyPosition(kParking);
    };
    tray.tools[kBugDrill].release = [this] { loops.stopAll(); };
}

void ToungeDoctorPhase5::Injury_Button_Create() {
    // The tools are defined before their buttons are made from them, and before any sprite exists.
    // The release steps may still name laserLight, as they read the member when they run and not
    // when they are stored.
    bag.build();
    defineTools();
    tray.buildButtons(this, space, kBagPoint, 8);
    bag.startPulses();

    laserLight = space.image(this, "Move_Laser_Light1.png", 0, 0, 15);
    // The image is created at (0, 0) and moved straight to kParking, a raw point that is not
    // scaled. The other tool sprites are parked the same way until they are picked.
    laserLight->applyPosition(kParking);
    laserLight->applyAnchorPoint(0.3f, 0.8f);
    // The member keeps a reference to the action, so it outlives stopAllActions and
    // BTN_LaserAction can run the same one again. It is null if the frames could not be made,
    // hence the test before each use.
    laserLightAnimation = foreverFrames(0.1f, {"Move_Laser_Light1.png", "Move_Laser_Light2.png"});
    if (laserLightAnimation)
        laserLight->runAction(laserLightAnimation.get());
    laser = space.image(this, "Move_Laser.png", 0, 0, 15);
    laser->applyPosition(kParking);
    laser->applyAnchorPoint(0.3f, 0.8f);

    const char* const pimpleImages[kPimples] = {"Pimple1.png", "Pimple2.png", "Pimple3.png"};
    for (std::size_t i = 0; i < kPimples; ++i) {
        pimples[i] = space.image(this, pimpleImages[i], kPimplePoints[i].x, kPimplePoints[i].y);
        pimples[i]->applyScale(space.s);
    }

    bugDrill = space.image(this, "Move_BugDrill1.png", 0, 0, 15);
    bugDrill->applyPosition(kParking);
    // Only prepared here; the drill starts turning over its frames when it is picked.
    bugDrillAnimation = foreverFrames(0.2f, {"Move_BugDrill1.png", "Move_BugDrill2.png",
                                             "Move_BugDrill3.png", "Move_BugDrill4.png"});

    const char* const bugImages[kBugs] = {"Bug1_Drill.png", "Bug2_Drill.png", "Bug3_Drill.png",
                                          "Bug4_Drill.png"};
    for (std::size_t j = 0; j < kBugs; ++j) {
        bugs[j] = space.image(this, bugImages[j], kBugPoints[j].x, kBugPoints[j].y);
        bugs[j]->applyScale(space.s);
    }

    cottonStick = space.image(this, "Move_CottonStick.png", 0, 0, 15);
    cottonStick->applyPosition(kParking);
    cottonStick->applyAnchorPoint(0.5f, 0.5f);

    const char* const dustImages[kDustSpots] = {"Dust1.png", "Dust2.png", "Dust3.png"};
    for (std::size_t d = 0; d < kDustSpots; ++d) {
        dustSpots[d] = space.image(this, dustImages[d], kDustPoints[d].x, kDustPoints[d].y);
        dustSpots[d]->applyScale(space.s);
    }

    tube = space.image(this, "Move_Tube.png", 0, 0, 15);
    tube->applyPosition(kParking);
    tube->applyScale(space.s);
    tube->applyAnchorPoint(0.5f, 0.5f);

    const char* const woundImages[kWounds] = {"Laser_Injury1.png", "Laser_Injury2.png"};
    for (std::size_t n = 0; n < kWounds; ++n) {
        laserWounds[n] = space.image(this, woundImages[n], kWoundPoints[n].x, kWoundPoints[n].y);
        laserWounds[n]->applyScale(space.s);
    }

    // Listed in Tool order to match tray.tools. chooseTool and returnTool use the sprite without a
    // null test, so this must be done before a tool can be picked.
    const std::array<QELImage*, kTools> sprites{laser, bugDrill, cottonStick, tube};
    for (std::size_t k = 0; k < kTools; ++k)
        tray.tools[k].sprite = sprites[k];
    // Toggles the bag once at the end of the set-up, when the buttons and sprites it works with
    // exist. The sender is ignored, so null will do.
    BTN_Bag1Action(nullptr);
}

kiln::Action* ToungeDoctorPhase5::foreverFrames(float delay,
                                                const std::vector<std::string>& files) {
    // Null frames are passed on as null instead of being wrapped, so callers must test the result
    // before running it.
    kiln::Animate* frames = DesignSpace::frameAnimation(delay, files);
    return frames ? kiln::repeatForever(frames) : nullptr;
}

// ---- Bag -----------------------------------------------------------------------------------

void ToungeDoctorPhase5::BTN_Bag1Action(kiln::Ref* /*sender*/) {
    bag.toggle();
}

void ToungeDoctorPhase5::Bag1_OpenMove_Animation() {
    bag.showOpening();
}

void ToungeDoctorPhase5::Bag1_CloseMove_Animation() {
    bag.showClosed();
}

// ---- Tool buttons --------------------------------------------------------------------------

void ToungeDoctorPhase5::chooseTool(Tool tool) {
    // Next shrinks to nothing for the length of the drag; Reset_Flag grows it back at the touch's
    // end.
    navigation.nextButton->runAction(kiln::easeBackIn(kiln::scaleTo(0.5f, 0.0f)));
    tray.tools[tool].button->stopAllActions();
    // The tool's *_Close_Animation.
    tray.blankButton(tool);
    // A tool chosen again before its last return finished must not get its button back (and
    // its loop stopped) by that return half-way through the new drag.
    if (kiln::Menu* menu = tray.tools[tool].menu)
        menu->stopActionByTag(kReturnActionTag);
    kiln::Node* sprite = tray.tools[tool].sprite;
    // A tool picked again may still be on its way home or running its frames. Those actions are
    // dropped before the sprite is placed, or they would go on changing it during the pop.
    sprite->stopAllActions();
    sprite->setVisible(true);
    sprite->setPosition(space.point(tray.tools[tool].home));
    // The pop overshoots to 1.3 and then 1.1 times the normal scale and ends exactly on space.s.
    // It takes 0.15 + 0.15 + 0.1 + 0.1 = 0.5 s.
    sprite->runAction(
        kiln::sequence(kiln::scaleTo(0.15f, 1.3f * space.s), kiln::scaleTo(0.15f, space.s),
                       kiln::scaleTo(0.1f, 1.1f * space.s), kiln::scaleTo(0.1f, space.s)));
    hintBanner->imageChange(tray.tools[tool].hintImage);
    // Drops a roll-up still running from the last Reset_Flag, which takes 2 s and would otherwise
    // compete with this unrolling.
    hintBanner->stopAllActions();
    hintBanner->runAction(kiln::easeBackOut(kiln::scaleTo(2.0f, space.s)));
}

void ToungeDoctorPhase5::BTN_LaserAction(kiln::Ref* /*sender*/) {
    audio()->playEffect(kClickSound);
    // Arms the laser's sound without playing it. It starts with the first move that is not above
    // kLaserTop, and once per pick.
    laserSoundPending = true;
    laserActive = true;
    chooseTool(kLaser);
    laserLight->stopAllActions();
    if (laserLightAnimation)
        laserLight->runAction(laserLightAnimation.get());
    // The 0.5 s matches the length of the sprite's pop in chooseTool. The light is still parked at
    // this point; the first move of the drag brings it beside the laser.
    laserLight->runAction(kiln::sequence(kiln::delayTime(0.5f), kiln::show()));
}

void ToungeDoctorPhase5::BTN_BugDrillAction(kiln::Ref* /*sender*/) {
    audio()->playEffect(kClickSound);
    drillSoundPending = true;
    drillActive = true;
    // The frames are started after this call, not before, because chooseTool stops every action of
    // the sprite.
    chooseTool(kBugDrill);
    bugDrill->imageChange("Move_BugDrill1.png");
    bugDrill->applyAlpha(255);
    if (bugDrillAnimation)
        bugDrill->runAction(bugDrillAnimation.get());
}

void ToungeDoctorPhase5::BTN_CottonStickAction(kiln::Ref* /*sender*/) {
    stickActive = true;
    audio()->playEffect(kClickSound);
    // The stick's loop starts with the pick, as the tube's does, while the laser and the drill
    // wait for a move.
    loops.playOwn("Electricity_CottonStick.mp3");
    chooseTool(kCottonStick);
}

void ToungeDoctorPhase5::BTN_TubeAction(kiln::Ref* /*sender*/) {
    tubeActive = true;
    audio()->playEffect(kClickSound);
    loops.playOwn("ToungClener_Sound.m4a");
    chooseTool(kTube);
}

void ToungeDoctorPhase5::Laser_Close_Animation() {
    tray.blankButton(kLaser);
}

void ToungeDoctorPhase5::BugDrill_Close_Animation() {
    tray.blankButton(kBugDrill);
}

void ToungeDoctorPhase5::CottonStick_Close_Animation() {
    tray.blankButton(kCottonStick);
}

void ToungeDoctorPhase5::Tube_Close_Animation() {
    tray.blankButton(kTube);
}

void ToungeDoctorPhase5::restoreButton(Tool tool) {
    // Undoes the setEnabled(false) that each move with an active tool makes, so the bag stays shut
    // off during the drag and the flight home.
    bag.setEnabled(true);
    tray.showButtonImage(tool);
    loops.stopAll();
}

void ToungeDoctorPhase5::Laser_Open_Animation() {
    restoreButton(kLaser);
}

void ToungeDoctorPhase5::BugDrill_Open_Animation() {
    // Set by the move that removed the last bug. If the drill is picked again before its return
    // ran, that return is cancelled and the flag stays set, so the second reward comes with the
    // next return that completes.
    if (bugRewardPending) {
        // This reward takes the place of the one the last move gave (they would overlap), and
        // the stop of every effect just below spares its two sounds.
        loops.endSpared();
        // With a menu this runs 0.5 s after the drag, when the flight home is due to end, so the
        // burst appears by the drill's button and not where the last bug was.
        giveReward(bugDrill->getPosition());
        bugRewardPending = false;
    }
    restoreButton(kBugDrill);
}

void ToungeDoctorPhase5::CottonStick_Open_Animation() {
    restoreButton(kCottonStick);
}

void ToungeDoctorPhase5::Tube_Open_Animation() {
    restoreButton(kTube);
}

// ---- Touches -------------------------------------------------------------------------------

// The finger that takes the knob holds the joystick (touchHold) until it lifts or is
// cancelled: meanwhile it alone steers and drags the chosen tools, and other fingers pass the
// scene by. Without the joystick every finger reaches the scene (one finger may keep a tool
// chosen while another takes the knob).
void ToungeDoctorPhase5::touchesBegan(const kiln::TouchSet& touches, kiln::Event* event) {
    const kiln::TouchSet mine = touchHold.filter(kiln::TouchPhase::Began, touches);
    if (mine.empty())
        return;
    ccTouchesBegan(mine, event);
    // Tested after ccTouchesBegan, since it is that call which lets the spotlight decide whether
    // the knob was hit. The front touch is taken because it is the one whose point was tested.
    if (!touchHold.isHeld() && spotlight.joystickActive)
        touchHold.take(mine.front());
}

void ToungeDoctorPhase5::touchesMoved(const kiln::TouchSet& touches, kiln::Event* event) {
    const kiln::TouchSet mine = touchHold.filter(kiln::TouchPhase::Moved, touches);
    if (!mine.empty())
        ccTouchesMoved(mine, event);
}

void ToungeDoctorPhase5::touchesEnded(const kiln::TouchSet& touches, kiln::Event* event) {
    const kiln::TouchSet mine = touchHold.filter(kiln::TouchPhase::Ended, touches);
    if (!mine.empty())
        ccTouchesEnded(mine, event);
}

void ToungeDoctorPhase5::touchesCancelled(const kiln::TouchSet& touches, kiln::Event* event) {
    const kiln::TouchSet mine = touchHold.filter(kiln::TouchPhase::Cancelled, touches);
    if (!mine.empty())
        ccTouchesEnded(mine, event);
}

void ToungeDoctorPhase5::ccTouchesBegan(const kiln::TouchSet& touches, kiln::Event* /*event*/) {
    if (touches.empty() || !touches.front())
        return;
    // Only the first touch of the set counts; others that arrive in the same set are not looked
    // at.
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    // A reward's sounds are spared until the next touch down at the latest, so the stops that
    // follow a new drag apply to them as well.
    loops.endSpared();
    spotlight.touchBegan(touchPoint);
}

void ToungeDoctorPhase5::ccTouchesMoved(const kiln::TouchSet& touches, kiln::Event* /*event*/) {
    if (touches.empty() || !touches.front())
        return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());

    if (laserActive) {
        // The bag must not be opened or closed under a tool in use. restoreButton enables it
        // again.
        bag.setEnabled(false);
        // Above design height 500 the laser follows the finger sideways only. Its light still
        // wears pimples there, but a sound that has not started yet keeps waiting.
        if (touchPoint.y > kLaserTop * space.sy) {
            laser->applyPosition(touchPoint.x, kLaserTop * space.sy);
            laserLight->applyPosition(touchPoint.x + kLightOffset.x * space.sx,
                                      kPinnedLightY * space.sy);
        } else {
            if (laserSoundPending) {
                loops.playOwn("Laser.m4a");
                laserSoundPending = false;
            }
            laser->applyPosition(touchPoint);
            laserLight->applyPosition(touchPoint + space.point(kLightOffset));
        }
        // The light's image, not the laser's, is tested against the pimples, and no spotlight is
        // asked for.
        wearTargets(laserLight, pimples, pimpleDone, false, kPimpleBurst, false);
        if (!pimpleRewardGiven &&
            std::all_of(pimpleDone.begin(), pimpleDone.end(), [](bool done) { return done; })) {
            giveReward(spotlight.spotRim->getPosition());
            pimpleRewardGiven = true;
        }
    }

    spotlight.touchMoved(touchPoint);

    auto allDone = [](const auto& flags) {
        return std::all_of(flags.begin(), flags.end(), [](bool done) { return done; });
    };

    // The tool tests are separate ifs, not an else chain: with several fingers more than one tool
    // can be active, and all of them then go to the same touchPoint.
    if (drillActive) {
        bag.setEnabled(false);
        bugDrill->applyPosition(touchPoint);
        if (drillSoundPending) {
            loops.playOwn("Dril.mp3");
            drillSoundPending = false;
        }
        wearTargets(bugDrill, bugs, bugDone, true, kStarBurst, true);
        if (!bugRewardPending && allDone(bugDone) && !bugRewardGiven) {
            // This is the first of the bugs' two rewards and comes at once, at the spotlight's
            // rim. The pending flag leaves the second to BugDrill_Open_Animation.
            bugRewardGiven = true;
            giveReward(spotlight.spotRim->getPosition());
            bugRewardPending = true;
        }
    }

    if (stickActive) {
        bag.setEnabled(false);
        cottonStick->applyPosition(touchPoint);
        wearTargets(cottonStick, dustSpots, dustDone, true, kDirtBurst, false);
        if (!dustRewardGiven && allDone(dustDone)) {
            giveReward(spotlight.spotRim->getPosition());
            dustRewardGiven = true;
        }
    }

    if (tubeActive) {
        bag.setEnabled(false);
        tube->applyPosition(touchPoint);
        wearTargets(tube, laserWounds, woundDone, true, kDirtBurst, false);
        if (!woundRewardGiven && allDone(woundDone)) {
            giveReward(spotlight.spotRim->getPosition());
            woundRewardGiven = true;
        }
    }
}

void ToungeDoctorPhase5::ccTouchesEnded(const kiln::TouchSet& touches, kiln::Event* /*event*/) {
    if (touches.empty() || !touches.front())
        return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    // Silences the tools at once. restoreButton stops the sounds again when a tool's return
    // completes.
    loops.stopAll();
    spotlight.touchEnded();
    Reset_Flag();
}

// One move can wear several targets, since each is tested by itself. From opacity 255, 85
// qualifying moves of 3 reach 0, and the 86th, finding 0, throws the burst and sets done. The
// target stays in its array, invisible, and done keeps it from bursting again.
template <std::size_t N>
void ToungeDoctorPhase5::wearTargets(QELImage* tool, std::array<QELImage*, N>& targets,
                                     std::array<bool, N>& done, bool needsSpotlight,
                                     const char* particle, bool tinted) {
    for (std::size_t i = 0; i < N; ++i) {
        QELImage* target = targets[i];
        // The spotlight has to fall on the tool, not on the target, and the two images must
        // overlap.
        if (!overlaps(target, tool) || (needsSpotlight && !spotlight.lights(tool)))
            continue;
        const int opacity = target->getOpacity();
        if (opacity != 0) {
            // The floor of 0 matters for an opacity that is not a multiple of 3: 2 becomes 0
            // instead of -1.
            target->applyAlpha(static_cast<float>(std::max(0, opacity - kWearStep)));
        } else if (!done[i]) {
            // kBugBurstColours has an entry per bug, so tinted may be true only for an array of at
            // most kBugs targets. The bugs are the one group that passes it.
            if (tinted)
                addTintedBurst(particle, target->getPosition(), kBugBurstColours[i]);
            else
                addBurst(particle, target->getPosition());
            target->applyAlpha(0);
            done[i] = true;
        }
    }
}

void ToungeDoctorPhase5::giveReward(Vec2 at) {
    // Earned in a move, the reward is heard to its end through the stops of every effect
    // that end the drag (the touch's end, the tool going home).
    loops.spare(audio()->playEffect("Thank_You.mp3"));
    loops.spare(audio()->playEffect("Smile_Clean_Girl_Boy.mp3"));
    addBurst(kStarBurst, at);
}

kiln::ParticleSystem* ToungeDoctorPhase5::addBurst(const char* plist, Vec2 at) {
    QELParticle* burst = QELParticle::particleAdd(this, plist, at.x, at.y);
    if (burst)
        burst->setScale(space.sx, space.sy);
    return burst;
}

kiln::ParticleSystem* ToungeDoctorPhase5::addTintedBurst(const char* plist, Vec2 at,
                                                         kiln::Color3B colour) {
    // Reads the particle file on each call and replaces its start colour before the system is
    // made. Any failure gives null and adds nothing to the scene; wearTargets ignores the result,
    // so the target still counts as removed.
    kiln::PlistValue root;
    // loadPlistFile logs a missing or malformed file.
    if (!kiln::loadPlistFile(plist, root))
        return nullptr;
    const kiln::PlistValue::Dict* dict = root.asDict();
    if (!dict) {
        kiln::logError("Cannot create particle system %s: the root is not a dictionary", plist);
        return nullptr;
    }
    // Works on a copy, because the loaded dictionary can only be read through this pointer.
    kiln::PlistValue::Dict tinted = *dict;
    // Brings the 8-bit channels to the range 0 to 1: for bug 1, red 60 becomes about 0.235 and
    // green 114 about 0.447.
    tinted["startColorRed"] = kiln::PlistValue::ofReal(colour.r / 255.0);
    tinted["startColorGreen"] = kiln::PlistValue::ofReal(colour.g / 255.0);
    tinted["startColorBlue"] = kiln::PlistValue::ofReal(colour.b / 255.0);
    tinted["startColorAlpha"] = kiln::PlistValue::ofReal(1.0);
    kiln::ParticleSystem* burst = kiln::ParticleSystem::createWithDictionary(
        kiln::PlistValue::ofDict(std::move(tinted)), plist);
    if (!burst)
        return nullptr;
    burst->setPosition(at);
    burst->setScale(space.sx, space.sy);
    addChild(burst);
    return burst;
}

// ---- Putting tools back ----------------------------------------------------------------------

void ToungeDoctorPhase5::returnTool(Tool tool) {
    // The order matters: release steps first, then the sprite's own actions are stopped, and only
    // then does the flight begin, as a later stopAllActions could end it. Of the four tools, the
    // laser and the drill have release steps.
    PatientTool& chosen = tray.tools[tool];
    if (chosen.release)
        chosen.release();
    chosen.sprite->stopAllActions();
    tray.flyHome(chosen, 0.5f);
    // The delayed return runs on the menu, so stopping the sprite's actions does not cancel it;
    // chooseTool has to stop it by its tag. Its 0.5 s equals the flight time. Without a menu to
    // run it, the button is restored at once.
    if (kiln::Menu* menu = tray.tools[tool].menu) {
        kiln::Action* reopenLater = kiln::sequence(
            kiln::delayTime(0.5f), kiln::callFunc([this, tool] { tray.tools[tool].onReturn(); }));
        reopenLater->setTag(kReturnActionTag);
        menu->runAction(reopenLater);
    } else {
        chosen.onReturn();
    }
}

void ToungeDoctorPhase5::Reset_Flag() {
    // Runs at each touch end that reaches the scene, even if no tool was active, so the banner and
    // Next are animated towards their resting state in that case too.
    hintBanner->stopAllActions();
    hintBanner->runAction(kiln::easeBackIn(kiln::scaleTo(2.0f, space.s, 0.0f)));
    navigation.nextButton->runAction(kiln::easeBackOut(kiln::scaleTo(0.5f, space.s)));
    for (std::size_t k = 0; k < kTools; ++k) {
        if (tray.tools[k].held.value() != 0)
            returnTool(static_cast<Tool>(k));
    }
    // Cleared after the loop above, which needs the flags to find the tools to send home. From
    // here on moves no longer drag them.
    for (const PatientTool& tool : tray.tools)
        tool.held.clear();
}

// ---- Geometry ------------------------------------------------------------------------------

// ---- Navigation ----------------------------------------------------------------------------

void ToungeDoctorPhase5::NextAction(kiln::Ref* /*sender*/) {
    // Ends the sparing first, so that the stop on the next line reaches a reward's sounds as well.
    // The button sound is played after both, or it would be cut off.
    loops.endSpared();
    loops.stopAll();
    audio()->playEffect(kButtonSound);
    // Keeps further touches from picking or dragging tools while the scene is being left.
    setTouchEnabled(false);
    navigation.pressNext();
    SceneFlow::go(SceneId::Fifth, SceneMove::Next);
}

void ToungeDoctorPhase5::keyBackClicked() {
    // Names the same scene id as NextAction; the move, Back or Next, is what selects the
    // destination.
    SceneFlow::go(SceneId::Fifth, SceneMove::Back);
}

void ToungeDoctorPhase5::onExit() {
    // The loops of this scene end with it; other sounds (the next scene's) are left alone.
    loops.endAll();
    kiln::Layer::onExit();
}

// ---- Spotlight ---------------------------------------------------------------------------

void ToungeDoctorPhase5::flying(float /*dt*/) {
    spotlight.step();
}

float ToungeDoctorPhase5::HeronsFormula(float x1, float y1, float x2, float y2, float x3,
                                        float y3) {
    return SpotlightJoystick::HeronsFormula(x1, y1, x2, y2, x3, y3);
}

bool ToungeDoctorPhase5::TriangleFormula(float x1, float y1, float x2, float y2, float x3, float y3,
                                         float px, float py) {
    return SpotlightJoystick::TriangleFormula(x1, y1, x2, y2, x3, y3, px, py);
}
