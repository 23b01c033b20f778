/*
 * Runs a dental treatment scene in which picked tools wear down or build up sprites by changing
 * their opacity. The scene first describes its tools, then builds mouth and tool sprites, and
 * defineHands() and buildBraces() attach to each tray slot the work and release steps that the
 * shared hand code calls. A pick selects the pending sound and resets that tool's state; the work
 * step then tests overlaps, mostly through the invisible toolProbe, and fades what it meets.
 * Stains and cavities hang on the tooth positions, so flinching and relaxing must move them along
 * with the teeth.
 */
#include "Teeth_View.h"

#include <cstdint>
#include <functional>
#include <utility>

#include "QELButtonImage.h"
#include "QELImage.h"
#include "QELLayer.h"
#include "QELParticle.h"
#include "QELTimer.h"
#include "actions/Actions.h"
#include "audio/AudioEngine.h"
#include "base/Random.h"
#include "input/Touch.h"
#include "scene/Scene.h"

using kiln::Vec2;

namespace {

// Foam items 0-22: design point and scale factor (times s).
struct FoamPlace {
    Vec2 point;
    float factor;
};
// Entry j belongs to foam[j]. function_Brush() returns to these points after parkFoam() has moved
// the sprites away, so they are the foam's only record of its home.
constexpr FoamPlace kFoamPlaces[Teeth_View::kFoamUsed] = {
    {{328, 441}, 0.5f}, {{360, 428}, 0.5f}, {{394, 423}, 0.6f}, {{430, 430}, 0.4f},
    {{451, 448}, 0.7f}, {{334, 412}, 0.5f}, {{364, 398}, 0.4f}, {{388, 395}, 0.7f},
    {{434, 399}, 0.5f}, {{344, 383}, 0.3f}, {{348, 372}, 0.7f}, {{386, 368}, 0.5f},
    {{409, 370}, 0.4f}, {{429, 375}, 0.6f}, {{456, 421}, 0.6f}, {{331, 389}, 0.5f},
    {{330, 427}, 0.4f}, {{330, 450}, 0.6f}, {{367, 421}, 0.5f}, {{423, 411}, 0.6f},
    {{388, 443}, 0.5f}, {{423, 435}, 0.7f}, {{384, 396}, 0.5f},
};

// Where sprites wait before they are first used (screen point).
constexpr Vec2 kWaiting{10000, 10000};
// Where the foam is parked while another tool is out (screen point).
constexpr Vec2 kFoamParking{100000, 1000000};

const char* const kRewardBurst = "Dirt_Clining_Particals.plist";

}  // namespace

void Teeth_View::defineScene() {
    screenName = "Tuvrina_Teeth_View";
    popupOffAtEnd = true;
    // The teeth scene does not blink until its first relax.
    blinkInterval = 0.0f;
    sceneId = SceneId::Teeth;
    rig.style.gazeRadiusBegan = {10.0f, 8.0f, 5.0f, 8.0f};
    rig.style.gazeRadiusMoved = {8.0f, 8.0f, 5.0f, 8.0f};
    rig.style.char2EyeInnerRX = 480.0f;
    returnTiming = {1.0f, 0.55f, 350.0f, false};
    // The order must match enum Loop, because the picks and the hand parts index this list with
    // its values.
    loops.sounds = {
        {"teeth polish machine.mp3"}, {"tissue.mp3"}, {"Tooth Brush.m4a"}, {"Dril.mp3"}};

    // The slots must exist before they are assigned by Tool index. Each tool also receives the
    // address of its state member, so hand code and scene share one value.
    tray.tools.resize(5);
    tray.tools[kGreenTool] = ToolTray::makeTool(
        "green_teeth_remover_btn.png", "green_hint.png", 225.0f,
        [this](kiln::Ref* sender) { function_GreenRemoval(sender); }, &greenHeld);
    tray.tools[kTissueTool] = ToolTray::makeTool(
        "tissue_btn.png", "tissue_hint.png", 345.0f,
        [this](kiln::Ref* sender) { function_Tissue(sender); }, &tissueHeld);
    tray.tools[kBrushTool] = ToolTray::makeTool(
        "brush_btn.png", "brush_hint.png", 465.0f,
        [this](kiln::Ref* sender) { function_Brush(sender); }, &brushHeld);
    tray.tools[kDrillTool] = ToolTray::makeTool(
        "dril_btn.png", "drill_hint.png", 584.0f,
        [this](kiln::Ref* sender) { function_BlackRemoval(sender); }, &drillHeld);
    tray.tools[kBracesTool] = ToolTray::makeTool(
        "braces_btn.png", "braces_hint.png", 705.0f,
        [this](kiln::Ref* sender) { function_Braces(sender); }, &bracesState);
}

// rig.upperLip1 is not made here but inside buildTeeth(), between the two rows of teeth. The loop
// that registers the lips therefore has to stay behind that call.
void Teeth_View::buildMouthParts() {
    lipsBack = space.image(rig.faceLayer, "1lips_back.png", kLipsPoint.x, kLipsPoint.y);
    buildTeeth();
    rig.upperLip2 = space.image(rig.faceLayer, "1lips_up_2.png", kLipsPoint.x, kLipsPoint.y);
    rig.lipsSideView = space.image(rig.faceLayer, "1lips_sideview.png", kLipsPoint.x, kLipsPoint.y);
    for (kiln::Node* lip : {lipsBack, rig.lipsSideView, rig.upperLip1, rig.upperLip2})
        rig.addMouthPart(lip, true, kLipsPoint, kLipsPoint);
}

// buildToolSprites() fills the hand parts of four tools through defineHands(); the braces get
// theirs in buildBraces(), next to the sprites they need.
void Teeth_View::buildSceneParts() {
    buildToolSprites();
    buildFoam();
    buildBraces();
    hint.build(this, space, "green_hint.png");
    navigation.buildNext(this, space, Vec2(space.s, space.s),
                         [this](kiln::Ref* sender) { func_NextAction(sender); });
}

void Teeth_View::buildTeeth() {
    // Makes the sprites for teeth first to last, both included. Image names count from 1, so index
    // 0 loads teeth_1.png with its yellow and green stain. The sprites wait off screen until the
    // positions are set below.
    auto row = [this](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i <= last; ++i) {
            const std::string n = std::to_string(i + 1);
            teeth[i] = space.image(rig.faceLayer, "teeth_" + n + ".png", kWaiting.x, kWaiting.y);
            yellowStains[i] =
                space.image(rig.faceLayer, "Yellow_teeth_" + n + ".png", kWaiting.x, kWaiting.y);
            greenStains[i] =
                space.image(rig.faceLayer, "Greenteeth_" + n + ".png", kWaiting.x, kWaiting.y);
        }
    };
    row(0, 5);
    // Made between the rows so that this lip part comes after the upper teeth and before the lower
    // ones among the children of faceLayer.
    rig.upperLip1 = space.image(rig.faceLayer, "1lips_up_1.png", kLipsPoint.x, kLipsPoint.y);
    for (std::size_t i = 0; i < 6; ++i)
        teeth[i]->applyPosition(space.point(kToothPoints[i]));
    row(6, 11);
    for (std::size_t i = 6; i < kTeeth; ++i)
        teeth[i]->applyPosition(space.point(kToothPoints[i]));
    // Stains copy the position of their tooth, so this has to follow the placing of both rows.
    for (std::size_t i = 0; i < kTeeth; ++i) {
        yellowStains[i]->applyPosition(teeth[i]);
        greenStains[i]->applyPosition(teeth[i]);
    }
    for (std::size_t k = 0; k < kCavities; ++k) {
        cavities[k] = space.image(rig.faceLayer, "black" + std::to_string(k + 1) + ".png",
                                  kWaiting.x, kWaiting.y);
        cavities[k]->applyPosition(cavityPoint(k));
    }
}

// Goes from cavity to tooth to screen: cavity 2 stands on tooth 4, whose design point is (436,
// 430). Building, flinching and relaxing all use it, so a changed tooth point carries its cavity
// along.
Vec2 Teeth_View::cavityPoint(std::size_t k) const {
    return space.point(kToothPoints[kCavityTeeth[k]]);
}

void Teeth_View::buildToolSprites() {
    greenRemover = space.image(this, "green_remove1.png", kToolParking.x, kToolParking.y);
    greenRemover->applyPosition(kToolParking);
    greenRemover->applyAction(kiln::repeatForever(
        DesignSpace::frameAnimation(0.1f, {"green_remove1.png", "green_remove2.png"})));
    toolProbe = space.image(this, "black_dot5.png", 0, 0);
    toolProbe->applyPosition(kToolParking);
    // The probe is never meant to be seen: it serves as a small hit box for the green remover, the
    // brush and the drill, whose own sprites are not what the overlap tests use.
    toolProbe->applyHidden(true);
    tissue = space.image(this, "tissue.png", 0, 0);
    tissue->applyPosition(kToolParking);

    noseDrop = space.image(rig.faceLayer, "nozzy.png", kNoseDropPoint.x, kNoseDropPoint.y);
    // Zero height hides the drop at first, and the anchor at its top edge makes it grow downwards
    // from the nose when startDripLoop() scales it up.
    noseDrop->setScale(space.sx, 0.0f);
    noseDrop->applyAnchorPoint(0.5f, 1.0f);
    startDripLoop();
    rig.addMouthPart(noseDrop, false, std::nullopt, kNoseDropPoint);

    brush = space.image(this, "brush.png", 0, 0);
    brush->applyPosition(kToolParking);
    drill = space.image(this, "dril1.png", 0, 0);
    drill->applyPosition(kToolParking);
    drill->applyAction(
        kiln::repeatForever(DesignSpace::frameAnimation(0.1f, {"dril1.png", "dril2.png"})));

    // Has to come last, because the hand parts copy the sprite pointers as they are at this
    // moment.
    defineHands();
}

void Teeth_View::defineHands() {
    // The remover and the drill: their tip wipes the overlays and shuts the eyes it passes;
    // put away, both eyes open again and the blink comes back.
    auto eyesBackAfterTool = [this] {
        openEyesAfterTool();
        rig.resetEyelids();
        scheduleEyeAnimation(2.0f);
        audio()->stopAllEffects();
    };

    PatientTool& green = tray.tools[kGreenTool];
    green.parkOnReturn = {greenRemover, toolProbe};
    green.sprite = greenRemover;
    green.home = kGreenHome;
    green.spriteOffset = Vec2(-30, -500);
    green.probe = toolProbe;
    green.probeOffset = Vec2(10, 80);
    green.loop = kPolishLoop;
    // Ties the polishing sound to hands.targetWorked(), which wipeOverlays() calls only while an
    // overlay still loses opacity.
    green.loopFollowsWork = true;
    // Above the top limit the remover stays where it is and wipes nothing.
    green.allowDrag = [this] { return touchPoint.y <= kGreenTopLimit * space.sy; };
    green.work = [this] {
        wipeOverlays(greenStains, "greenparticalTexture.png");
        eyesUnderProbe();
    };
    green.release = eyesBackAfterTool;

    // The tissue has no probe and its loop does not follow the work: wipeNose() tests the tissue
    // sprite itself and never reports a worked target.
    PatientTool& tissueTool = tray.tools[kTissueTool];
    tissueTool.parkOnReturn = {tissue, toolProbe};
    tissueTool.sprite = tissue;
    tissueTool.home = kTissueHome;
    tissueTool.loop = kTissueLoop;
    tissueTool.work = [this] { wipeNose(); };
    tissueTool.release = [this] {
        function_CloseToNormal();
        // The reward depends on where the tissue is let go: it must overlap the drop at that
        // moment, while wiping only asks for the nose.
        if (overlaps(tissue, noseDrop) && rig.nose) {
            if (QELParticle* burst = QELParticle::particleAdd(
                    this, kRewardBurst, rig.nose->getPositionX(), rig.nose->getPositionY()))
                burst->setScale(space.sx, space.sy);
        }
        audio()->stopAllEffects();
    };

    PatientTool& brushTool = tray.tools[kBrushTool];
    brushTool.parkOnReturn = {brush, toolProbe};
    brushTool.onReturn = [this] {
        // The emitter does not exist until the first brush stroke. The lambda reads the member
        // when it runs, so it sees the later pointer, and the check covers a return before any
        // brushing.
        if (foamParticle)
            foamParticle->applyPosition(kToolParking);
    };
    brushTool.sprite = brush;
    brushTool.home = kBrushHome;
    brushTool.probe = toolProbe;
    brushTool.probeOffset = Vec2(30, 70);
    brushTool.loop = kBrushLoop;
    brushTool.loopFollowsWork = true;
    brushTool.work = [this] { brushTeeth(); };
    brushTool.release = [this] {
        audio()->stopAllEffects();
        brush->stopAllActions();
        if (foamParticle)
            foamParticle->applyPosition(kToolParking);
    };

    PatientTool& drillTool = tray.tools[kDrillTool];
    drillTool.parkOnReturn = {drill, toolProbe};
    drillTool.sprite = drill;
    drillTool.home = kDrillHome;
    drillTool.probe = toolProbe;
    drillTool.probeOffset = Vec2(60, 65);
    drillTool.loop = kDrillLoop;
    drillTool.loopFollowsWork = true;
    drillTool.work = [this] {
        wipeOverlays(cavities, "black_partical.png");
        eyesUnderProbe();
    };
    drillTool.release = eyesBackAfterTool;

    // The braces are dragged before the drill.
    hands.handOrder = {kGreenTool, kTissueTool, kBrushTool, kBracesTool, kDrillTool};
}

// Foam starts fully transparent and brushTeeth() raises its opacity. The second loop places and
// sizes the first 23 sprites, for example foam[3] at 0.4 * s; the other 7 keep waiting off screen.
void Teeth_View::buildFoam() {
    for (std::size_t j = 0; j < kFoamSprites; ++j) {
        foam[j] = space.image(rig.faceLayer, "brush_bubble.png", 0, 0);
        foam[j]->applyPosition(kWaiting);
        foam[j]->applyScale(space.s);
        foam[j]->applyAlpha(0);
    }
    for (std::size_t j = 0; j < kFoamUsed; ++j) {
        foam[j]->applyPosition(space.point(kFoamPlaces[j].point));
        foam[j]->applyScale(space.s * kFoamPlaces[j].factor);
    }
}

void Teeth_View::buildBraces() {
    fittedBraces = space.image(rig.faceLayer, "braces.png", 0, 0);
    fittedBraces->applyPosition(kToolParking);
    heldBraces = space.image(this, "braces.png", 0, 0);
    heldBraces->applyPosition(kToolParking);
    // The sparkle is created now and parked; fitBraces() only has to move it. Creation may yield
    // null, which is why its users check first.
    bracesSparkle =
        QELParticle::particleAdd(this, "braces_done.plist", kToolParking.x, kToolParking.y);
    PatientTool& braces = tray.tools[kBracesTool];
    braces.parkOnReturn = {fittedBraces, heldBraces};
    // Held from the pick on; the touch never takes hold of it.
    braces.sprite = heldBraces;
    braces.home = kBracesHome;
    braces.grabbable = false;
    braces.work = [this] { fitBraces(); };
}

void Teeth_View::startDripLoop() {
    if (!noseDrop)
        return;
    // One round lasts 6 + 2 + 7 * 0.2 = 9.4 s. It ends at full size, not at zero, so the drop
    // grows from nothing only in the first round after it was built or wiped; later rounds just
    // wobble it.
    noseDrop->applyAction(kiln::repeatForever(kiln::sequence(
        kiln::delayTime(6.0f), kiln::scaleTo(2.0f, space.s, space.s),
        kiln::scaleTo(0.2f, space.s, 1.2f * space.s), kiln::scaleTo(0.2f, space.s, space.s),
        kiln::scaleTo(0.2f, space.s, 1.2f * space.s),
        kiln::scaleTo(0.2f, 1.1f * space.sx, 1.1f * space.sy), kiln::delayTime(0.2f),
        kiln::scaleTo(0.2f, 1.2f * space.sx, 1.2f * space.sy),
        kiln::scaleTo(0.2f, space.sx, space.sy))));
}

// Moves the foam but leaves its opacity alone; the next brush pick clears that.
void Teeth_View::parkFoam() {
    for (std::size_t j = 0; j < kFoamUsed; ++j)
        foam[j]->applyPosition(kFoamParking);
}

// ---- Picks ---------------------------------------------------------------------------------

void Teeth_View::function_GreenRemoval(kiln::Ref* /*sender*/) {
    beginToolPick(kGreenTool);
    startNervousBlink(false);
    // Exactly one loop is left pending, so a sound still waiting from the previous tool cannot
    // start with this one. The tissue, brush and drill picks do the same.
    loops.sounds[kPolishLoop].soundPending = true;
    loops.sounds[kTissueLoop].soundPending = false;
    loops.sounds[kBrushLoop].soundPending = false;
    loops.sounds[kDrillLoop].soundPending = false;
    placePickedTool(kGreenTool);
    parkFoam();
}

void Teeth_View::function_Tissue(kiln::Ref* /*sender*/) {
    beginToolPick(kTissueTool);
    loops.sounds[kPolishLoop].soundPending = false;
    loops.sounds[kTissueLoop].soundPending = true;
    loops.sounds[kBrushLoop].soundPending = false;
    loops.sounds[kDrillLoop].soundPending = false;
    placePickedTool(kTissueTool);
    // Arms both one-shot flags again, so each pick of the tissue gives one sneeze and one flinch
    // however long the nose is wiped.
    sneezePending = 1;
    flinchDone = 0;
    parkFoam();
}

void Teeth_View::function_Brush(kiln::Ref* /*sender*/) {
    beginToolPick(kBrushTool);
    loops.sounds[kPolishLoop].soundPending = false;
    loops.sounds[kTissueLoop].soundPending = false;
    loops.sounds[kBrushLoop].soundPending = true;
    loops.sounds[kDrillLoop].soundPending = false;
    placePickedTool(kBrushTool);
    // Foam comes back to its places transparent, so every brush pick builds it up afresh. The
    // yellow stains keep the opacity they had reached.
    for (std::size_t j = 0; j < kFoamUsed; ++j) {
        foam[j]->applyAlpha(0);
        foam[j]->applyPosition(space.point(kFoamPlaces[j].point));
    }
}

void Teeth_View::function_BlackRemoval(kiln::Ref* /*sender*/) {
    beginToolPick(kDrillTool);
    startNervousBlink(true);
    loops.sounds[kPolishLoop].soundPending = false;
    loops.sounds[kTissueLoop].soundPending = false;
    loops.sounds[kBrushLoop].soundPending = false;
    loops.sounds[kDrillLoop].soundPending = true;
    placePickedTool(kDrillTool);
    drillHeld = 1;
    parkFoam();
}

void Teeth_View::function_Braces(kiln::Ref* /*sender*/) {
    beginToolPick(kBracesTool);
    placePickedTool(kBracesTool);
    // These design points lie far outside the screen. They clear away the sparkle and the braces
    // of an earlier fitting, which otherwise would still sit on the teeth while a new pair is
    // held.
    if (bracesSparkle)
        bracesSparkle->applyPosition(space.point(3880000, 4130000));
    fittedBraces->applyPosition(space.point(699000, 91000));
    // The state runs 1 here, 2 in fitBraces() and back to 0 in returnToolFromState().
    bracesState = 1;
    parkFoam();
}

void Teeth_View::func_NextAction(kiln::Ref* sender) {
    Next_Action(sender);
}

// ---- Tools at work ---------------------------------------------------------------------------

void Teeth_View::throwCrumb(const char* image, Vec2 from) {
    // Made without a parent and added below, so that it can be given its own z-order of 7.
    QELImage* crumb = space.image(nullptr, image, 0, 0);
    crumb->applyPosition(from);
    crumb->applyAlpha(0);
    addChild(crumb, 7);
    // Drawn in two separate statements because C++ does not fix the order in which arguments are
    // evaluated. The crumb lands at an x of 0 to 767, 200 below the bottom edge, after a jump 0 to
    // 299 high.
    const std::uint32_t a = kiln::Random::next32();
    const std::uint32_t b = kiln::Random::next32();
    crumb->applyAction(kiln::spawn(kiln::fadeIn(0.2f),
                                   kiln::jumpTo(1.5f, Vec2(static_cast<float>(a % 768u), -200.0f),
                                                static_cast<float>(b % 300u), 1)));
}

// Each call takes 5 off every overlay the probe touches, so one at 255 is gone after 51 calls. The
// check for the reward sits in the branch that still lowers opacity: the call that brings the last
// overlay to 0 fires it, and later contacts take the other branch, so it cannot repeat. N is 12
// for the green stains and 7 for the cavities.
template <std::size_t N>
void Teeth_View::wipeOverlays(std::array<QELImage*, N>& overlays, const char* crumbImage) {
    for (QELImage* overlay : overlays) {
        if (!overlaps(toolProbe, overlay))
            continue;
        if (overlay->fetchAlpha() > 1.0f) {
            hands.targetWorked();
            overlay->applyAlpha(overlay->fetchAlpha() - 5.0f);
            throwCrumb(crumbImage, overlay->getPosition());
            bool allGone = true;
            for (const QELImage* other : overlays)
                allGone = allGone && other->getOpacity() == 0;
            if (allGone) {
                if (QELParticle* burst = QELParticle::particleAdd(
                        this, kRewardBurst, kRewardPoint.x * space.sx, kRewardPoint.y * space.sy))
                    burst->setScale(space.sx, space.sy);
            }
        } else {
            overlay->applyAlpha(0);
        }
    }
}

void Teeth_View::eyesUnderProbe() {
    if (!rig.eyeInnerL || !rig.eyeInnerR)
        return;
    // Left and right are judged separately, so the tip can shut one eye while the other stays
    // open.
    if (overlaps(toolProbe, rig.eyeInnerL))
        QELTimer::QELScheduleOnce(this, &PatientScene::function_EyeCloseL, 0.1f);
    else
        rig.reopenEyeL();
    if (overlaps(toolProbe, rig.eyeInnerR))
        QELTimer::QELScheduleOnce(this, &PatientScene::function_EyeCloseR, 0.1f);
    else
        rig.reopenEyeR();
}

void Teeth_View::openEyesAfterTool() {
    // An eye the tip passed over in the last tenth would otherwise shut after the release.
    QELTimer::QELUnschedule(this, &PatientScene::function_EyeCloseL);
    QELTimer::QELUnschedule(this, &PatientScene::function_EyeCloseR);
    // Lid animations are stopped before the eyes are reopened, so that none still running can act
    // on the lids afterwards.
    if (rig.eyeClosedL && rig.eyeClosedR) {
        rig.eyeClosedL->stopAllActions();
        rig.eyeClosedR->stopAllActions();
    }
    rig.reopenEyeL();
    rig.reopenEyeR();
}

void Teeth_View::wipeNose() {
    if (!overlaps(tissue, rig.nose))
        return;
    function_PlayEffects();
    // Blinking is suspended while the nose is wiped, so it does not interfere with the eyes that
    // the flinch below shuts.
    unscheduleEyeAnimation();
    if (sneezePending == 1) {
        sneezePending = 0;
        audio()->playEffect("Sneeze.m4a");
    }
    if (flinchDone == 0) {
        flinchDone = 1;
        function_EyeClose();
    }
    // The old loop must stop before the drop is shrunk, or its running scale action would enlarge
    // it again. Every call during the wipe starts the loop anew, so the drop stays away until 6 s
    // after the last contact.
    noseDrop->stopAllActions();
    noseDrop->setScale(0.0f, 0.0f);
    startDripLoop();
}

void Teeth_View::brushTeeth() {
    if (foamStarted == 0) {
        // Set before the creation, so the emitter is attempted only once; if that yields null,
        // brushing goes on without bubbles.
        foamStarted = 1;
        foamParticle = QELParticle::particleAdd(rig.faceLayer, "spongeBubbles.plist", 1000, 1000);
    }
    if (foamParticle)
        foamParticle->applyPosition(toolProbe);

    for (QELImage* stain : yellowStains) {
        if (!overlaps(toolProbe, stain))
            continue;
        if (stain->fetchAlpha() > 1.0f) {
            hands.targetWorked();
            stain->applyAlpha(stain->fetchAlpha() - 5.0f);
        } else {
            stain->applyAlpha(0);
        }
        // Unlike in wipeOverlays(), this check also runs for stains that are already gone. With
        // all of them clean, each touch of a stain parks the foam again, and brushDone is what
        // keeps the reward to a single burst.
        bool allGone = true;
        for (const QELImage* other : yellowStains)
            allGone = allGone && other->getOpacity() == 0;
        if (allGone) {
            parkFoam();
            if (brushDone == 1) {
                brushDone = 2;
                QELParticle::particleAdd(this, "brush_done.plist", kBrushRewardPoint.x * space.sx,
                                         kBrushRewardPoint.y * space.sy);
            }
        }
    }

    // The reverse of the stains: each pass adds 5, so a bubble goes from 0 to 255 in 51 passes.
    // Foam parked just above is out of the probe's reach and is skipped.
    for (std::size_t j = 0; j < kFoamUsed; ++j) {
        QELImage* item = foam[j];
        if (!overlaps(toolProbe, item))
            continue;
        if (item->fetchAlpha() < 255.0f) {
            hands.targetWorked();
            item->applyAlpha(item->fetchAlpha() + 5.0f);
        } else {
            item->applyAlpha(255);
        }
    }
}

void Teeth_View::fitBraces() {
    // Only the first tooth counts as the target; touching any other does not fit the braces.
    if (!overlaps(heldBraces, teeth[0]))
        return;
    bracesState = 2;
    // Moving the held pair away also ends the overlap with the tooth, so a further work call stops
    // at the check above and does not schedule a second button change.
    heldBraces->applyPosition(Vec2(10000, 100000));
    fittedBraces->applyPosition(space.point(kBracesFitted));
    if (bracesSparkle)
        bracesSparkle->applyPosition(space.point(kBracesFitted));
    fittedBraces->stopAllActions();
    hint.hide();
    QELTimer::QELScheduleOnce(this, &PatientScene::function_ButtonChange, returnDuration);
}

void Teeth_View::beforeToolRelease() {
    rig.resetEyelids();
}

// ---- Flinch, relax, return -----------------------------------------------------------------

void Teeth_View::flinchSceneParts() {
    const Vec2 up(0, 10.0f * space.sy);
    // Teeth return to their home points before the jolt, so a flinch that follows another does not
    // lift them a further step. The offset is 10 design units, scaled by sy.
    for (std::size_t i = 0; i < kTeeth; ++i)
        teeth[i]->applyPosition(space.point(kToothPoints[i]));
    for (std::size_t i = 0; i < kTeeth; ++i) {
        for (QELImage* part : {teeth[i], yellowStains[i], greenStains[i]}) {
            // Any action still running on the part is stopped first, so that it does not compete
            // with the jolt.
            part->stopAllActions();
            PatientRig::joltMove(part, part->getPosition() + up);
        }
    }
    // Cavities are set directly, without a jolt. The target is computed from the tooth's home
    // point, so repeated flinches cannot add up.
    for (std::size_t k = 0; k < kCavities; ++k)
        cavities[k]->applyPosition(cavityPoint(k) + up);
}

void Teeth_View::relaxSceneParts() {
    // Jolts are stopped before anything is placed, as they would move the parts away again. The
    // tooth goes first because its two stains copy its position.
    for (std::size_t i = 0; i < kTeeth; ++i) {
        for (QELImage* part : {teeth[i], yellowStains[i], greenStains[i]})
            PatientRig::stopJolt(part);
        teeth[i]->applyPosition(space.point(kToothPoints[i]));
        yellowStains[i]->applyPosition(teeth[i]);
        greenStains[i]->applyPosition(teeth[i]);
    }
    for (std::size_t k = 0; k < kCavities; ++k)
        cavities[k]->applyPosition(cavityPoint(k));
}

bool Teeth_View::returnToolFromState(std::size_t index, int state) {
    // Fitted braces stay on the teeth; only the tray gets its button back.
    if (index == kBracesTool && state == 2) {
        // Back to idle, so the braces can be picked again. The fitted sprite is left untouched
        // until function_Braces() moves it away.
        bracesState = 0;
        return true;
    }
    return false;
}
