/*
 * Runs a treatment scene in which tray tools and the bare finger act on a patient's mouth. The
 * define and build hooks fill a shared rig, tray, hand table and loop list, and defineHands ties
 * each tool to callbacks in this class. A tray pick then readies a tool, a touch is offered to the
 * germs and forks before the tools, and the work callbacks test the tool or its probe against a
 * target. Pending flags make long water moves start once instead of on every finger move.
 * Bandaging outlives the touch: placement opens the colour view, a polled flag brings the answer,
 * and a one-second counter ends in healing.
 */
#include "Tongue_View.h"

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BandAidGlobalView.h"
#include "Globals.h"
#include "QELButtonImage.h"
#include "QELImage.h"
#include "QELLayer.h"
#include "QELMoveMenu.h"
#include "QELParticle.h"
#include "QELTimer.h"
#include "actions/Actions.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "base/Random.h"
#include "input/Touch.h"
#include "scene/Scene.h"

using kiln::Vec2;

namespace {

// Where the injuries, forks, germs and the blast wait before they are placed (screen points).
constexpr Vec2 kInjuryWaiting{10000, 100000};
constexpr Vec2 kBandageWaiting{200000, 200000};
// Design point where the tool sprites wait until their tool is first picked.
constexpr Vec2 kToolWaiting{200000, -3800000};
// Screen points where the spray's particles and cloud, and the pain mark, are parked.
constexpr Vec2 kSprayParticleParking{1000000, 1000000};
constexpr Vec2 kSprayCloudParking{110000, 1200000};
constexpr Vec2 kPainParking{100000, 10000};

// Placed bandages 1-3: design point and rotation. Bandage 2 is never shown.
struct BandagePlace {
    Vec2 point;
    float rotation;
};
// Indexed by bandage number less one. The points lie a few design units off the wounds: bandage 1
// at (248, 444) covers injury 1 at (244, 453).
constexpr BandagePlace kBandagePlaces[3] = {{{248, 444}, 15}, {{496, 410}, 15}, {{496, 410}, 0}};

}  // namespace

void Tongue_View::defineTools() {
    rig.style.gazeRadiusBegan = {10.0f, 8.0f, 5.0f, 8.0f};
    rig.style.gazeRadiusMoved = {8.0f, 8.0f, 5.0f, 10.0f};
    // Character 2's right pupil turns around the eye's lower centre when a touch begins.
    rig.style.gazeCentresBegan[1][1] = Vec2(472, 589);
    rig.style.char2EyeInnerRX = 483.0f;
    returnTiming = {0.75f, 0.25f, 350.0f, true};
    sceneId = SceneId::TongueInjury;
    // The list position is the Loop index, so a new or moved entry needs the same change in that
    // enum; otherwise a tool would play another tool's sound.
    loops.sounds = {{"Shower.mp3"}, {"Dryer.mp3"}, {"Spray.mp3"}};

    // The held flags are the scene's own booleans; the tools' nodes are parked on their return
    // once they are made (buildToolSprites, init).
    tray.tools.resize(5);
    // Each tool is stored at its enum index, which the resize above has to cover: kBandageTool is
    // 4, the last of the five slots.
    tray.tools[kIceTool] = ToolTray::makeTool(
        "ice_btn.png", "ice_hint.png", 225.0f, [this](kiln::Ref* sender) { function_Ice(sender); },
        &iceHeld);
    tray.tools[kWaterSprayTool] = ToolTray::makeTool(
        "water_spray_btn.png", "water_hint.png", 345.0f,
        [this](kiln::Ref* sender) { function_WaterSpray(sender); }, &waterSprayHeld);
    tray.tools[kDryerTool] = ToolTray::makeTool(
        "water_dryer_btn.png", "waterdryer_hint.png", 465.0f,
        [this](kiln::Ref* sender) { function_WaterDry(sender); }, &dryerHeld);
    tray.tools[kInjurySprayTool] = ToolTray::makeTool(
        "injury_spray_btn.png", "spray_hint.png", 584.0f,
        [this](kiln::Ref* sender) { function_Spray(sender); }, &injurySprayHeld);
    tray.tools[kBandageTool] = ToolTray::makeTool(
        "bandage_btn.png", "bandage_hint.png", 705.0f,
        [this](kiln::Ref* sender) { function_Bandage(sender); }, &bandageHeld);
}

void Tongue_View::defineScene() {
    screenName = "Tuvrina_Tongue_View";
    usesTongueLayer = true;
    defineTools();
}

void Tongue_View::buildMouthParts() {
    buildInjuries();
    buildMouth();
}

void Tongue_View::buildOverMouth() {
    Bandages_Injury_Create();
    buildTongue();
}

void Tongue_View::startMotion() {
    // The tongue sways about the middle of the screen, carrying the forks and the germs.
    rig.tongueLayer->runAction(PatientRig::tongueSway());
    rig.startIdleMotion();
}

void Tongue_View::buildSceneParts() {
    // The tool sprites come first because toolMarker is used for the ice below and defineHands
    // stores the sprite pointers in the tools. Run earlier, defineHands would store the null the
    // members start with.
    buildToolSprites();
    painMark = space.image(rig.faceLayer, "pain.png", kPainPoint.x, kPainPoint.y);
    painMark->applyAnchorPoint(0.5f, 0.5f);
    ice = space.image(this, "ice.png", kToolWaiting.x, kToolWaiting.y);
    tray.tools[kIceTool].parkOnReturn = {ice, toolMarker};
    defineHands();
    hint.build(this, space, "Tongue_CleanHint.png");
    navigation.buildNext(this, space, Vec2(space.sx, 0.8f * space.sy),
                         [this](kiln::Ref* sender) { Next_Action(sender); });

    // The forks are built before their one-second timer is set, and the germs before animateGerms
    // works on them.
    forkCreate();
    QELTimer::QELSchedule(this, &Tongue_View::forkRotate, 1.0f);
    smallGemsCreate();
    smallGemsAnimation();
}

// ---- Set-up --------------------------------------------------------------------------------

void Tongue_View::buildInjuries() {
    // Index n loads picture n + 1, so index 0 gets injury1.png. All three are parked first and
    // then indices 0 and 2 are moved into place; index 1 still has a node, so loops over kInjuries
    // can treat the three alike.
    for (std::size_t n = 0; n < kInjuries; ++n) {
        injuries[n] =
            space.image(rig.faceLayer, numbered("injury%d.png", static_cast<int>(n + 1)), 0, 0);
        // This constant is already in screen points, so it does not go through space.point as the
        // design points below do.
        injuries[n]->applyPosition(kInjuryWaiting);
    }
    injuries[0]->applyPosition(space.point(kInjury1Point));
    injuries[2]->applyPosition(space.point(kInjury3Point));
}

void Tongue_View::buildMouth() {
    // The water is made between the back and the front parts of the mouth, which fixes its place
    // among the layer's children. Moving the call would change what it lies behind.
    rig.buildOpenMouthBack();
    water = space.image(rig.faceLayer, "water.png", kWaterPoint.x, kWaterPoint.y);
    water->setScale(0.85f * space.s, space.sy);
    rig.buildOpenMouthFront();

    // The relax puts the throat at the lips' point; the water is handled by flinchSceneParts
    // and relaxSceneParts.
    rig.addOpenMouthParts(PatientRig::kLipsPoint);
}

void Tongue_View::Bandages_Injury_Create() {
    // The bandages wait hidden at their final places, so placeBandage only has to show and spin
    // them and never moves them.
    for (std::size_t n = 0; n < placedBandages.size(); ++n) {
        QELImage* bandage = space.image(rig.faceLayer, "bandage1.png", 0, 0);
        bandage->applyPosition(kBandageWaiting);
        bandage->applyHidden(true);
        bandage->applyPosition(space.point(kBandagePlaces[n].point));
        bandage->applyRotation(kBandagePlaces[n].rotation);
        placedBandages[n] = bandage;
    }
}

void Tongue_View::buildTongue() {
    rig.addTongue();
}

void Tongue_View::buildToolSprites() {
    // particleAdd is given screen points while space.image is given design points, hence this
    // converted copy of the same waiting place.
    const Vec2 waiting = space.point(kToolWaiting);
    // One hidden marker is the probe of the sprayer, the dryer and the injury spray, and it also
    // tells the particles where to go. Each tool parks it on return, so that it does not stay
    // lying on a target.
    toolMarker = space.image(this, "black_dot5.png", kToolWaiting.x, kToolWaiting.y);
    toolMarker->applyHidden(true);
    showerParticles = QELParticle::particleAdd(this, "tongue_shower.plist", waiting.x, waiting.y);
    if (showerParticles)
        showerParticles->setScale(space.sx, space.sy);
    sprayParticles =
        QELParticle::particleAdd(this, "drug_spray_particle.plist", waiting.x, waiting.y);
    if (sprayParticles)
        sprayParticles->setScale(space.sx, space.sy);
    waterSprayer = space.image(this, "water_sprayer.png", kToolWaiting.x, kToolWaiting.y);
    waterDryer = space.image(this, "waterdryer.png", kToolWaiting.x, kToolWaiting.y);
    injurySpray = space.image(this, "SPRAY.png", kToolWaiting.x, kToolWaiting.y);
    sprayCloud = space.image(this, "Spray_White.png", kToolWaiting.x, kToolWaiting.y);
    dragBandage = space.image(this, "bandage1.png", kToolWaiting.x, kToolWaiting.y);

    // The sprites must exist before they are listed here. The shower is appended only if it could
    // be made, which keeps a null out of the list.
    tray.tools[kWaterSprayTool].parkOnReturn = {waterSprayer, toolMarker};
    if (showerParticles)
        tray.tools[kWaterSprayTool].parkOnReturn.push_back(showerParticles);
    tray.tools[kDryerTool].parkOnReturn = {waterDryer, toolMarker};
    tray.tools[kInjurySprayTool].parkOnReturn = {injurySpray, toolMarker};
    // The spray's particles and cloud have parking places of their own.
    tray.tools[kInjurySprayTool].onReturn = [this] {
        if (sprayParticles)
            sprayParticles->applyPosition(kSprayParticleParking);
        sprayCloud->applyPosition(kSprayCloudParking);
    };
    tray.tools[kBandageTool].parkOnReturn = {dragBandage, toolMarker};
}

void Tongue_View::defineHands() {
    // The sprite and probe pointers are stored now, whereas the lambdas capture the scene and read
    // its members when they run.
    PatientTool& sprayer = tray.tools[kWaterSprayTool];
    sprayer.sprite = waterSprayer;
    sprayer.home = kSprayerHome;
    sprayer.spriteOffset = Vec2(230, -100);
    sprayer.probe = toolMarker;
    sprayer.probeOffset = Vec2(-120, 100);
    sprayer.loop = kShowerLoop;
    // With this set the loop depends on the work callback reporting through hands.targetWorked.
    // raiseWater reports on every run, lowerWater only over water that still stands high.
    sprayer.loopFollowsWork = true;
    // xtTouchesEnded clears this flag, so a sprayer taken up again has to arm it anew; otherwise
    // the water could rise only during the touch that picked the tool.
    sprayer.onGrab = [this] { waterRisePending = true; };
    // Left of its limit the sprayer stays where it is and the move goes no further.
    sprayer.allowDrag = [this] { return touchPoint.x >= kSprayerLeftLimit * space.sx; };
    sprayer.work = [this] { raiseWater(); };
    sprayer.release = [this] {
        audio()->stopAllEffects();
        audio()->stopEffect(showerSoundId());
        // A rise in progress stops where it is.
        water->stopAllActions();
        waterSprayer->stopAllActions();
        if (showerParticles)
            showerParticles->applyPosition(kToolParking);
    };

    PatientTool& dryer = tray.tools[kDryerTool];
    dryer.sprite = waterDryer;
    dryer.home = kDryerHome;
    dryer.spriteOffset = Vec2(50, -300);
    dryer.probe = toolMarker;
    dryer.probeOffset = Vec2(-80, 100);
    dryer.loop = kDryerLoop;
    dryer.loopFollowsWork = true;
    // function_WaterDry does not arm this flag, because the pick merely offers the dryer. The grab
    // arms it, so the first contact with raised water starts the lowering.
    dryer.onGrab = [this] { waterLowerPending = true; };
    // Above its limit the dryer stays where it is and the move goes no further.
    dryer.allowDrag = [this] { return touchPoint.y <= kDryerTopLimit * space.sy; };
    dryer.work = [this] { lowerWater(); };
    dryer.release = [this] {
        // Counterpart of the nervous blink started by function_WaterDry: the lids are reset and
        // the ordinary eye animation is scheduled again.
        rig.resetEyelids();
        scheduleEyeAnimation(2.0f);
        audio()->stopAllEffects();
        audio()->stopEffect(dryerSoundId());
        water->stopAllActions();
        waterDryer->stopAllActions();
    };

    PatientTool& spray = tray.tools[kInjurySprayTool];
    spray.sprite = injurySpray;
    spray.home = kInjurySprayHome;
    spray.probe = toolMarker;
    spray.probeOffset = Vec2(80, 110);
    spray.loop = kSprayLoop;
    spray.work = [this] { sprayInjuries(); };
    spray.release = [this] {
        rig.resetEyelids();
        scheduleEyeAnimation(2.0f);
        audio()->stopAllEffects();
        audio()->stopEffect(spraySoundId());
        if (sprayParticles)
            sprayParticles->applyPosition(kSprayParticleParking);
        sprayCloud->applyPosition(kSprayCloudParking);
        injurySpray->stopAllActions();
    };

    PatientTool& bandage = tray.tools[kBandageTool];
    bandage.sprite = dragBandage;
    // Dropped where it covers no free injury: back to the tray, then out of sight.
    bandage.home = kBandageHome;
    bandage.hideAtHome = true;
    // The bandage moves only with the touch that picked it: function_Bandage raises bandageHeld,
    // and a later touch on the sprite cannot take hold of it.
    bandage.grabbable = false;
    bandage.work = [this] { coverInjury(); };
    bandage.release = [this] {
        dragBandage->applyHidden(false);
        dragBandage->stopAllActions();
    };

    PatientTool& iceTool = tray.tools[kIceTool];
    iceTool.sprite = ice;
    iceTool.home = kIceHome;
    // A touch on the dragged bandage does not take the ice under it.
    iceTool.allowGrab = [this] { return !contains(dragBandage, touchPoint); };
    iceTool.work = [this] { coolPain(); };
    iceTool.release = [this] { ice->stopAllActions(); };

    hands.handOrder = {kWaterSprayTool, kDryerTool, kInjurySprayTool, kBandageTool, kIceTool};
    // A touch takes hold of one tool at most.
    hands.grabOnlyOne = true;
}

// ---- Picks ---------------------------------------------------------------------------------

void Tongue_View::function_Ice(kiln::Ref* /*sender*/) {
    audio()->playEffect(kClickSound);
    function_ButtonDisabled();
    iceHeld = true;
    unscheduleEyeAnimation();
    function_EyeBlink();
    tray.wobbleButton(kIceTool);
    DesignSpace::jelly(ice);
    hint.show(tray.tools[kIceTool].hintImage);
    ice->applyPosition(space.point(kIceHome));
    tray.blankButton(kIceTool);
}

void Tongue_View::function_WaterSpray(kiln::Ref* /*sender*/) {
    function_ButtonDisabled();
    waterRisePending = true;
    audio()->playEffect(kClickSound);
    waterSprayHeld = true;
    // The accessor returns a reference into loops.sounds, so this assignment marks the shower loop
    // itself as waiting to start.
    showerSoundPending() = true;
    tray.wobbleButton(kWaterSprayTool);
    // The sprayer may still be flying home from its last use. That flight has to stop before the
    // new position is set, or it would carry the sprite away again.
    waterSprayer->stopAllActions();
    DesignSpace::jelly(waterSprayer);
    hint.show(tray.tools[kWaterSprayTool].hintImage);
    waterSprayer->applyPosition(space.point(kSprayerPicked));
    tray.blankButton(kWaterSprayTool);
}

void Tongue_View::function_WaterDry(kiln::Ref* /*sender*/) {
    function_ButtonDisabled();
    audio()->playEffect(kClickSound);
    startNervousBlink(false);
    dryerSoundPending() = true;
    tray.wobbleButton(kDryerTool);
    hint.show(tray.tools[kDryerTool].hintImage);
    waterDryer->applyPosition(space.point(kDryerOffered));
    tray.blankButton(kDryerTool);
}

void Tongue_View::function_Spray(kiln::Ref* /*sender*/) {
    startNervousBlink(false);
    injurySprayHeld = true;
    function_ButtonDisabled();
    audio()->playEffect(kClickSound);
    hint.show(tray.tools[kInjurySprayTool].hintImage);
    spraySoundPending() = true;
    tray.wobbleButton(kInjurySprayTool);
    injurySpray->stopAllActions();
    DesignSpace::jelly(injurySpray);
    injurySpray->applyPosition(space.point(kInjurySprayHome));
    tray.blankButton(kInjurySprayTool);
}

void Tongue_View::function_Bandage(kiln::Ref* /*sender*/) {
    function_ButtonDisabled();
    bandageHeld = true;
    // It stays where it is until the next move puts it under the finger.
    dragBandage->applyAlpha(255);
    // coverInjury hides the sprite after a placement, and a flight home also ends with it out of
    // sight, so every pick has to show it again.
    dragBandage->applyHidden(false);
    audio()->playEffect(kClickSound);
    tray.wobbleButton(kBandageTool);
    hint.show(tray.tools[kBandageTool].hintImage);
    dragBandage->stopAllActions();
    DesignSpace::jelly(dragBandage);
    tray.blankButton(kBandageTool);
}

// ---- Touch began ---------------------------------------------------------------------------

void Tongue_View::xtTouchesBegan(const kiln::TouchSet& touches, kiln::Event* /*event*/) {
    // The exemption that placeBandage gives its sound lasts until the next touch begins.
    loops.endSpared();
    gazeOnTouchBegan(touches);
    if (touches.empty())
        return;

    // A blasted germ is all the touch does.
    if (tongueForks.touchBegan())
        return;
    // Grabbing a fork does not return early as a blasted germ does, so one touch may hold both a
    // fork and a tool lying over it. xtTouchesMoved therefore serves both.
    hands.grab(touchPoint);
}

// ---- Touch moved ---------------------------------------------------------------------------

void Tongue_View::xtTouchesMoved(const kiln::TouchSet& touches, kiln::Event* /*event*/) {
    gazeOnTouchMoved(touches);
    if (touches.empty())
        return;
    updateReturnDuration();

    if (tongueForks.forkDragActive)
        tongueForks.pull();
    hands.drag(touchPoint, space);
}

void Tongue_View::raiseWater() {
    // The shower runs wherever the sprayer is.
    hands.targetWorked();
    if (showerParticles)
        showerParticles->applyPosition(toolMarker);
    // The flag lets the two-second rise start once. Without it every move over the water would
    // restart the action from the current height: from y 368 to 390 it covers 11 units a second,
    // but restarted at 379 it would take two more seconds for the last 11. Once started, the rise
    // goes on even if the sprayer leaves the water.
    if (overlaps(toolMarker, water) && waterRisePending) {
        water->stopAllActions();
        water->applyAction(kiln::moveTo(2.0f, space.point(kWaterRaisedPoint)));
        waterRisePending = false;
    }
}

void Tongue_View::lowerWater() {
    if (overlaps(toolMarker, water)) {
        // At its low mark of y 368 the water needs no drying, so nothing is reported and no move
        // starts. Raised to 390 it passes this test until the lowering has brought it back down.
        if (water->getPositionY() > kWaterPoint.y * space.sy) {
            hands.targetWorked();
            // Work is reported on every move, but the lowering is started only when armed, so that
            // it is not restarted each time. After a break at 379, for example, the new action
            // takes a full two seconds for the remaining 11 units.
            if (waterLowerPending) {
                water->stopAllActions();
                water->applyAction(kiln::moveTo(2.0f, space.point(kWaterPoint)));
                waterLowerPending = false;
            }
        }
    } else {
        // Off the water the lowering stops where it is, until the dryer is back on it.
        waterLowerPending = true;
        water->stopAllActions();
    }
}

void Tongue_View::sprayInjuries() {
    // This tool does not set loopFollowsWork; its sound is started from here, whether or not a
    // wound is under the nozzle.
    function_PlayEffects();
    if (sprayParticles)
        sprayParticles->applyPosition(toolMarker);
    // touchPoint is in screen points, so the design offset is scaled by hand before it is added.
    sprayCloud->applyPosition(touchPoint + Vec2(75.0f * space.sx, 110.0f * space.sy));
    // Every injury is tested in turn, so the left eye ends shut only over the last one.
    for (std::size_t n = 0; n < kInjuries; ++n) {
        // Traced for injury 1: at n = 0 the eye closes, then at n = 1 the parked injury 2 fails
        // the test and the eye is reopened. The picture needs no such care, since nothing in this
        // class changes it back.
        if (overlaps(toolMarker, injuries[n])) {
            injuries[n]->imageChange(numbered("injury_white%d.png", static_cast<int>(n + 1)));
            function_EyeCloseL();
        } else {
            rig.reopenEyeL();
        }
    }
}

void Tongue_View::foldHintAfterPlacement() {
    if (!hint.banner)
        return;
    // A running action of the banner is stopped first so that it cannot work against the fold.
    // Only the height goes to zero; the width keeps the scale space.s.
    hint.banner->stopAllActions();
    hint.banner->applyAction(kiln::easeBackOut(kiln::scaleTo(2.0f, space.s, 0.0f)));
}

void Tongue_View::placeBandage(int n, float spinTo, float restAngle) {
    foldHintAfterPlacement();
    // The placement ends the drag: the stop of every effect at the touch's end lets it play.
    loops.spare(audio()->playEffect("BandaidAdd.mp3"));
    // Has to be set before the colour arrives, because BandagesSelectCheck reads it to know which
    // bandage to colour.
    pendingBandage = n;
    // Bandage 1 starts at 15, turns by 700 to 715, swings to 330 and is set to 15 by the step of
    // zero length. Bandage 3 starts at 0, goes through 700 and 270 and rests at 70 until
    // colourPlacedBandage sets it to 0.
    placedBandages[static_cast<std::size_t>(n - 1)]->applyAction(
        kiln::sequence(kiln::show(), kiln::rotateBy(0.5f, 700.0f), kiln::rotateTo(0.1f, spinTo),
                       kiln::rotateTo(0.0f, restAngle)));
}

void Tongue_View::coverInjury() {
    dragBandage->applyHidden(false);
    // Runs on the moves of a drag, so the flags keep a covered wound from being covered twice. A
    // bandage over both wounds goes to injury 1 first, and the next one to injury 3. Nothing in
    // this class lowers the flags again.
    if (overlaps(dragBandage, injuries[0]) && !injury1Bandaged) {
        placeBandage(1, 330.0f, 15.0f);
        injury1Bandaged = true;
    } else if (overlaps(dragBandage, injuries[2]) && !injury3Bandaged) {
        placeBandage(3, 270.0f, 70.0f);
        injury3Bandaged = true;
    } else {
        return;
    }
    dragBandage->applyHidden(true);
    // Lowering the held flag ends the drag while the finger is still down.
    bandageHeld = false;
    runAction(kiln::sequence(kiln::delayTime(1.0f),
                             kiln::callFunc([this] { Bandages_Open_Animation(); })));
    // The button is turned off here and on again in BandagesSelectCheck. pendingBandage has room
    // for one number, so a second placement before the colour is chosen would overwrite the first.
    tray.tools[kBandageTool].menu->setEnabled(false);
    BandagesClassCall();
}

void Tongue_View::coolPain() {
    if (!overlaps(ice, painMark)) {
        rig.reopenEyeL();
        return;
    }
    // Checked before this pass shrinks the mark, so parking happens on the pass after the width
    // has reached the limit. Once parked, the mark no longer lies under the ice and the overlap
    // test above fails.
    if (painMark->fetchScaleX() <= 0.14f * space.sx)
        painMark->applyPosition(kPainParking);
    function_EyeCloseL();
    // The old alpha is kept so that the stars burst only on the pass that crosses to zero. From
    // 255 in steps of 3 that is pass 85, by which time the width has lost 0.85 times space.sx. The
    // clamp at 0 is what makes the exact comparison below work.
    const float before = painMark->fetchAlpha();
    painMark->applyAlpha(std::fmax(before - 3.0f, 0.0f));
    painMark->applyScaleX(painMark->fetchScaleX() - 0.01f * space.sx);
    if (before > 0.0f && painMark->fetchAlpha() == 0.0f) {
        // Made without a parent so that it can be added to the scene itself at z 500, which is
        // below the colour view's 700.
        if (QELParticle* stars =
                QELParticle::particleAdd(nullptr, "starsExplosion1.plist", painMark->getPositionX(),
                                         painMark->getPositionY())) {
            stars->setScale(space.sx, space.sy);
            addChild(stars, 500);
        }
    }
}

// ---- Touch ended ---------------------------------------------------------------------------

void Tongue_View::xtTouchesEnded(const kiln::TouchSet& /*touches*/, kiln::Event* /*event*/) {
    // Disarms the rise, so that the next one needs a fresh pick or grab of the sprayer.
    waterRisePending = false;
    rig.gazeEnded();
    rig.resetEyelids();

    tongueForks.release();

    function_CloseToNormal();
    // This stop of all effects is held back until all three germs are blasted, since before that
    // it would also cut their crawling sound.
    const auto& blasted = tongueForks.germBlasted;
    if (blasted[0] == 1 && blasted[1] == 1 && blasted[2] == 1)
        audio()->stopAllEffectsBut(loops.spared());

    releaseTools();
}

// ---- Return, flinch, relax -----------------------------------------------------------------

void Tongue_View::flinchSceneParts() {
    // Raised by the sprayer, the water stays; standing low it jolts with the mouth.
    if (!water || water->getPositionY() != kWaterPoint.y * space.sy)
        return;
    water->applyPosition(space.point(kWaterPoint));
    water->stopAllActions();
    // The jolt lifts the water by ten design units, from y 368 to 378, the height relaxSceneParts
    // looks for before it puts the water back. The two tens have to change together.
    water->applyAction(kiln::moveTo(0.1f, water->getPosition() + Vec2(0, 10.0f * space.sy)));
}

void Tongue_View::relaxSceneParts() {
    // Only where the flinch leaves it: a water raised or lowered by the tools stays.
    if (water && water->getPositionY() == (kWaterPoint.y + 10.0f) * space.sy)
        water->applyPosition(space.point(kWaterPoint));
}

// ---- Bandage colour and healing ------------------------------------------------------------

void Tongue_View::BandagesClassCall() {
    // A flag left up by a view of a scene that was left before it read it must not stand for
    // this view's answer.
    bandaidSelectionCheck = false;
    bandageView = BandAidGlobalView::create();
    if (bandageView) {
        addChild(bandageView, 700);
    } else {
        // Without the view the bandage keeps the default colour, as if it had been closed.
        kiln::logError("Tongue_View: the bandage colour view cannot be made; default colour");
        // With the flag already up, the check scheduled below goes through on its first run, so
        // the default colour takes the same path as a chosen one.
        Bandaid_Color_Tag = BandAidGlobalView::kFirstColorTag;
        bandaidSelectionCheck = true;
    }
    // The answer arrives as a shared flag and not as a call, so it is polled until
    // BandagesSelectCheck finds it set and unschedules itself.
    QELTimer::QELSchedule(this, &Tongue_View::BandagesSelectCheck);
}

void Tongue_View::Bandages_Open_Animation() {
    // The pick blanked the button, and a placed bandage makes no flight home, so its picture is
    // put back here.
    PatientTool& bandage = tray.tools[kBandageTool];
    if (bandage.button) {
        bandage.button->changeNormalImage(bandage.buttonImage);
        bandage.button->changeSelectedImage(bandage.buttonImage);
    }
    function_ButtonEnabled();
}

void Tongue_View::BandagesSelectCheck(float /*dt*/) {
    if (!bandaidSelectionCheck)
        return;
    tray.tools[kBandageTool].menu->setEnabled(true);
    QELTimer::QELUnschedule(this, &Tongue_View::BandagesSelectCheck);
    if (pendingBandage == 1 || pendingBandage == 3)
        colourPlacedBandage(pendingBandage);
    bandaidSelectionCheck = false;
}

void Tongue_View::colourPlacedBandage(int n) {
    QELImage* bandage = placedBandages[static_cast<std::size_t>(n - 1)];
    // The tag less 1000 is the picture number: a tag of 1003 loads bandage3.png.
    bandage->imageChange(numbered("bandage%d.png", Bandaid_Color_Tag - 1000));
    bandage->applyRotation(n == 1 ? 15.0f : 0.0f);
    pendingBandage = 0;
    // The ice's allowGrab tests the touch against this sprite, so it is moved away from the wound
    // where it was dropped, although it is already hidden.
    dragBandage->applyPosition(kToolParking);
    // Each bandage has its own callback and counter, so the two countdowns may overlap and the end
    // of one leaves the other running.
    if (n == 1)
        QELTimer::QELSchedule(this, &Tongue_View::Bandages1RemoveCounter, 1.0f);
    else
        QELTimer::QELSchedule(this, &Tongue_View::Bandages3RemoveCounter, 1.0f);
}

void Tongue_View::countDownBandage(int n, int& timer) {
    // The test comes before the increment: ticks one to ten raise the timer from 0 to 10, and the
    // eleventh gets past this block and heals the wound.
    if (timer <= 9) {
        ++timer;
        return;
    }
    const std::size_t index = static_cast<std::size_t>(n - 1);
    audio()->playEffect("Bandaid Removing.mp3");
    // The wound turns transparent but keeps its node and place, so the burst below can read its
    // position and sprayInjuries can still test it.
    injuries[index]->applyAlpha(0);
    placedBandages[index]->applyAction(kiln::fadeOut(0.5f));
    QELParticle::particleAdd(this, "Cavitiy_Find_Particals.plist", injuries[index]->getPositionX(),
                             injuries[index]->getPositionY());
    // The timer stays at 10, so without this the removal would run again every second.
    if (n == 1)
        QELTimer::QELUnschedule(this, &Tongue_View::Bandages1RemoveCounter);
    else
        QELTimer::QELUnschedule(this, &Tongue_View::Bandages3RemoveCounter);
}

void Tongue_View::Bandages1RemoveCounter(float /*dt*/) {
    // The counter is passed by reference, so the count lasts from one tick to the next.
    countDownBandage(1, bandageTimer1);
}

void Tongue_View::Bandages3RemoveCounter(float /*dt*/) {
    countDownBandage(3, bandageTimer3);
}

// ---- Forks and germs -----------------------------------------------------------------------

void Tongue_View::forkCreate() {
    // The state of the forks and germs lives in tongueForks, so these methods just pass the call
    // on. The scene reads back forkDragActive and germBlasted when it handles touches.
    tongueForks.buildForks();
}

void Tongue_View::smallGemsCreate() {
    tongueForks.buildGerms();
}

void Tongue_View::smallGemsAnimation() {
    tongueForks.animateGerms();
}

void Tongue_View::forkRotate(float /*dt*/) {
    // Target of the one-second timer set in buildSceneParts; the elapsed time is not used.
    tongueForks.wiggleOne();
}

void Tongue_View::forkAnimation(std::size_t k) {
    tongueForks.throwAway(k);
}

void Tongue_View::blastAnimation(std::size_t i) {
    tongueForks.blast(i);
}
