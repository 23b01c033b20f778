/*
 * Runs one treatment scene on the patient's tongue and face: germs are burst, forks are pulled
 * out, and five tray tools treat the mouth water, the injuries and the pain mark. The set-up fills
 * the tool table first, then builds the layers and sprites, and last starts the timers and idle
 * animations. A tool pick or a touch raises a held flag, the touch-moved handler runs the mover of
 * whatever is held, and the touch-ended handler stops the work and sends the tool home. Forks
 * follow their own path through a per-fork state and one shared pull phase, so a single fork is
 * handled at a time. A placed bandage continues on timers: it waits for the colour choice, then
 * counts down to the healed injury.
 */
#include "Tongue_View.h"

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BandAidGlobalView.h"
#include "Globals.h"
#include "GoogleAnalytics.h"
#include "QELButtonImage.h"
#include "QELImage.h"
#include "QELLayer.h"
#include "QELMoveMenu.h"
#include "QELParticle.h"
#include "QELTimer.h"
#include "Tongue_Cleaner_View.h"
#include "actions/Actions.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "base/Random.h"
#include "demoClass.h"
#include "input/Touch.h"
#include "scene/Scene.h"

using kiln::Vec2;

namespace {

// Where the injuries, forks, germs and the blast wait before they are placed (screen points).
constexpr Vec2 kInjuryWaiting{10000, 100000};
// All these places lie far outside the screen, so the box tests against a parked sprite fail
// without a separate visibility flag.
constexpr Vec2 kForkWaiting{100000, 1000000};
constexpr Vec2 kForkParked{10000, 10000};
constexpr Vec2 kGermWaiting{100000, 100000};
constexpr Vec2 kBlastWaiting{10000, 100000};
constexpr Vec2 kBlastParked{10000, 10000};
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
// Indexed by bandage number minus one. The angles of bandages 1 and 3 are the ones
// colourPlacedBandage sets again once the colour is chosen.
constexpr BandagePlace kBandagePlaces[3] = {{{248, 444}, 15}, {{496, 410}, 15}, {{496, 410}, 0}};

// The germs' frames, frame time, sway (0: none) and blast tint.
struct GermLook {
    const char* frameFormat;
    int frames;
    float frameTime;
    float sway;
    kiln::Color3B blastTint;
};
// One row per germ, in the order of germs and kGermPoints. Frames are numbered from 1, so the
// first germ runs through 8 frames of 0.4 s, a loop of 3.2 s. The sway is the angle in degrees to
// either side.
constexpr GermLook kGermLooks[Tongue_View::kGerms] = {
    {"playarea_blue_germs_%d.png", 8, 0.4f, 9.0f, {164, 118, 201}},
    {"playarea_green_germs_%d.png", 6, 0.3f, 6.0f, {132, 154, 38}},
    {"playarea_orange_germs_%d.png", 4, 0.5f, 0.0f, {216, 142, 0}},
};

// The fork stretch ladder: below `bound`·s the skin and the fork take these Y scales (·s).
struct StretchRow {
    float bound;
    float skinY;
    float forkY;
};
// The bounds must rise, because stretchFork takes the first row whose bound lies above the
// distance. With s = 1 a pull of 55 skips the rows up to 50 and takes the 60 row: skin 1.3, fork
// 1.35. That is not yet above kComeOutSkinY; a pull of 65 gives the skin 1.35 and the fork comes
// out.
constexpr StretchRow kStretchLadder[] = {
    {1, 0.7f, 1.05f}, {10, 0.8f, 1.1f},  {20, 0.9f, 1.15f}, {30, 1.0f, 1.2f},   {40, 1.1f, 1.25f},
    {50, 1.2f, 1.3f}, {60, 1.3f, 1.35f}, {70, 1.35f, 1.4f}, {80, 1.35f, 1.45f},
};
// Beyond this many s the fork is out at once.
constexpr float kTearDistance = 90.0f;
// The skin's Y scale (·s) beyond which the fork comes out.
constexpr float kComeOutSkinY = 1.3f;

}  // namespace

void Tongue_View::defineTools() {
    rigStyle.gazeRadiusBegan = {10.0f, 8.0f, 5.0f, 8.0f};
    rigStyle.gazeRadiusMoved = {8.0f, 8.0f, 5.0f, 10.0f};
    // Character 2's right pupil turns around the eye's lower centre when a touch begins.
    rigStyle.gazeCentresBegan[1][1] = Vec2(472, 589);
    rigStyle.char2EyeInnerRX = 483.0f;
    returnTiming = {0.75f, 0.25f, 350.0f, true};
    nextScene = &Tongue_Cleaner_View::scene;
    loopSounds = {{"Shower.mp3"}, {"Dryer.mp3"}, {"Spray.mp3"}};

    // The held flags are the scene's own booleans; the tools' nodes are parked on their return
    // once they are made (buildToolSprites, init).
    tools.resize(5);
    // The slots are addressed by the tool constants throughout, so each entry must sit at its own
    // constant's index. The tool also receives the address of its held flag, which therefore has
    // to be a member that lives as long as the scene.
    tools[kIceTool] = makeTool(
        "ice_btn.png", "ice_hint.png", 225.0f, [this](kiln::Ref* sender) { function_Ice(sender); },
        &iceHeld);
    tools[kWaterSprayTool] = makeTool(
        "water_spray_btn.png", "water_hint.png", 345.0f,
        [this](kiln::Ref* sender) { function_WaterSpray(sender); }, &waterSprayHeld);
    tools[kDryerTool] = makeTool(
        "water_dryer_btn.png", "waterdryer_hint.png", 465.0f,
        [this](kiln::Ref* sender) { function_WaterDry(sender); }, &dryerHeld);
    tools[kInjurySprayTool] = makeTool(
        "injury_spray_btn.png", "spray_hint.png", 584.0f,
        [this](kiln::Ref* sender) { function_Spray(sender); }, &injurySprayHeld);
    tools[kBandageTool] = makeTool(
        "bandage_btn.png", "bandage_hint.png", 705.0f,
        [this](kiln::Ref* sender) { function_Bandage(sender); }, &bandageHeld);
}

// Builds the scene in dependency order and returns false if the base set-up fails, before anything
// is added. The tool table must exist before the buttons and tool sprites are built, and the
// tongue layer before the forks and germs that become its children.
bool Tongue_View::init() {
    if (!initPatientScene())
        return false;
    GoogleAnalytics::sendScreen("Tuvrina_Tongue_View");
    demoClass::QELPromotion_ShowHomeScreenPopup(false);
    setKeypadEnabled(true);
    bagFlag = 1;
    setTouchEnabled(true);
    defineTools();

    buildBackground();
    trayY = 91.0f;
    buildLayers();
    buildTongueLayer();
    buildPatient();
    buildInjuries();
    buildMouth();
    buildNose();
    Bandages_Injury_Create();
    buildTongue();

    // The tongue sways about the middle of the screen, carrying the forks and the germs.
    tongueLayer->runAction(tongueSway());
    startIdleMotion();

    buildBag();
    buildToolButtons();
    buildToolSprites();
    painMark = addImage(faceLayer, "pain.png", kPainPoint.x, kPainPoint.y);
    painMark->applyAnchorPoint(0.5f, 0.5f);
    ice = addImage(this, "ice.png", kToolWaiting.x, kToolWaiting.y);
    // The ice is made after buildToolSprites because its parking list needs the marker created
    // there.
    tools[kIceTool].parkOnReturn = {ice, toolMarker};
    buildHintBanner("Tongue_CleanHint.png");
    buildNextButton(Vec2(sx, 0.8f * sy), [this](kiln::Ref* sender) { Next_Action(sender); });

    forkCreate();
    // Scheduled only after forkCreate, since the callback uses the fork sprites without a null
    // test.
    QELTimer::QELSchedule(this, &Tongue_View::forkRotate, 1.0f);
    smallGemsCreate();
    smallGemsAnimation();

    scheduleEyeAnimation(3.0f);
    demoClass::QELPromotion_HideMoreButton();
    buildLevelButton();
    scheduleOpenBag();
    return true;
}

// ---- Set-up --------------------------------------------------------------------------------

void Tongue_View::buildInjuries() {
    // All injuries are created, but only the first and the third are then moved to design points.
    // The second stays at the waiting place, which keeps the loops over all injuries simple while
    // the spray and the bandage never reach it.
    for (std::size_t n = 0; n < kInjuries; ++n) {
        injuries[n] = addImage(faceLayer, numbered("injury%d.png", static_cast<int>(n + 1)), 0, 0);
        injuries[n]->applyPosition(kInjuryWaiting);
    }
    injuries[0]->applyPosition(designPoint(kInjury1Point));
    injuries[2]->applyPosition(designPoint(kInjury3Point));
}

void Tongue_View::buildMouth() {
    buildOpenMouthBack();
    water = addImage(faceLayer, "water.png", kWaterPoint.x, kWaterPoint.y);
    water->setScale(0.85f * s, sy);
    buildOpenMouthFront();

    // The relax puts the throat at the lips' point; the water is handled by flinchSceneParts
    // and relaxSceneParts.
    addOpenMouthParts(kLipsPoint);
}

// Creates the bandages that will lie on the injuries, already in place but hidden. placeBandage
// only has to show and spin one. They are separate sprites from dragBandage, which is the one
// under the finger.
void Tongue_View::Bandages_Injury_Create() {
    for (std::size_t n = 0; n < placedBandages.size(); ++n) {
        QELImage* bandage = addImage(faceLayer, "bandage1.png", 0, 0);
        bandage->applyPosition(kBandageWaiting);
        bandage->applyHidden(true);
        bandage->applyPosition(designPoint(kBandagePlaces[n].point));
        bandage->applyRotation(kBandagePlaces[n].rotation);
        placedBandages[n] = bandage;
    }
}

void Tongue_View::buildTongue() {
    addTongue();
}

void Tongue_View::buildToolSprites() {
    // Tools wait off screen because xtTouchesBegan tests their boxes on every touch, including
    // before their first pick.
    const Vec2 waiting = designPoint(kToolWaiting);
    // The hidden marker is the working point of the sprayer, the dryer and the injury spray. Their
    // movers put it at the nozzle and test its box instead of the tool's, so the large tool
    // picture does not count as a hit.
    toolMarker = addImage(this, "black_dot5.png", kToolWaiting.x, kToolWaiting.y);
    toolMarker->applyHidden(true);
    showerParticles = QELParticle::particleAdd(this, "tongue_shower.plist", waiting.x, waiting.y);
    if (showerParticles)
        showerParticles->setScale(sx, sy);
    sprayParticles =
        QELParticle::particleAdd(this, "drug_spray_particle.plist", waiting.x, waiting.y);
    if (sprayParticles)
        sprayParticles->setScale(sx, sy);
    waterSprayer = addImage(this, "water_sprayer.png", kToolWaiting.x, kToolWaiting.y);
    waterDryer = addImage(this, "waterdryer.png", kToolWaiting.x, kToolWaiting.y);
    injurySpray = addImage(this, "SPRAY.png", kToolWaiting.x, kToolWaiting.y);
    sprayCloud = addImage(this, "Spray_White.png", kToolWaiting.x, kToolWaiting.y);
    dragBandage = addImage(this, "bandage1.png", kToolWaiting.x, kToolWaiting.y);

    // The particle system can be null, so it joins the parking list only when it exists; the other
    // entries have just been made.
    tools[kWaterSprayTool].parkOnReturn = {waterSprayer, toolMarker};
    if (showerParticles)
        tools[kWaterSprayTool].parkOnReturn.push_back(showerParticles);
    tools[kDryerTool].parkOnReturn = {waterDryer, toolMarker};
    tools[kInjurySprayTool].parkOnReturn = {injurySpray, toolMarker};
    // The spray's particles and cloud have parking places of their own.
    tools[kInjurySprayTool].onReturn = [this] {
        if (sprayParticles)
            sprayParticles->applyPosition(kSprayParticleParking);
        sprayCloud->applyPosition(kSprayCloudParking);
    };
    tools[kBandageTool].parkOnReturn = {dragBandage, toolMarker};
}

void Tongue_View::forkCreate() {
    for (std::size_t i = 0; i < kForks; ++i) {
        QELImage* skin = addImage(tongueLayer, "playarea_fork_skin.png", 0, 0);
        skin->applyPosition(kForkWaiting);
        skin->applyScale(s);
        // The anchor is at the lower edge of the skin and the fork, so a change of Y scale
        // stretches them away from a fixed foot. forkCreate's 0.8 and 0.6 scale is the skin's rest
        // shape, to which springBackFork returns it.
        skin->applyAnchorPoint(0.6f, 0.0f);
        skin->setScale(0.8f * s, 0.6f * s);
        forkSkins[i] = skin;
        QELImage* fork = addImage(tongueLayer, "playarea_fork.png", 0, 0);
        fork->applyPosition(kForkWaiting);
        fork->applyPosition(kForkParked);
        fork->applyScale(s);
        fork->applyAnchorPoint(0.6f, 0.0f);
        forks[i] = fork;
    }
    // Only as many forks as there are design points are placed; a surplus fork would stay parked.
    // Skin and fork share an index, which the pull code relies on.
    for (std::size_t i = 0; i < kForkPoints.size(); ++i) {
        forkSkins[i]->applyPosition(designPoint(kForkSkinPoints[i]));
        forks[i]->applyPosition(designPoint(kForkPoints[i]));
    }
}

void Tongue_View::smallGemsCreate() {
    for (std::size_t i = 0; i < kGerms; ++i) {
        QELImage* germ = addImage(tongueLayer, numbered(kGermLooks[i].frameFormat, 1), 0, 0);
        germ->applyPosition(kGermWaiting);
        germ->applyScale(s);
        germ->applyPosition(designPoint(kGermPoints[i]));
        germs[i] = germ;
    }
    // The third germ lies on its side. Its row has no sway because rotateTo works with absolute
    // angles and would turn it back upright.
    germs[2]->applyRotation(90.0f);
    // One blast sprite serves all germs, which is why it is stopped and parked before each use.
    blast = addImage(tongueLayer, "playarea_gems_blast_1.png", 0, 0);
    blast->applyPosition(kBlastWaiting);
    blast->applyScale(s);
    germSoundId = playOwnLoop("GermsMove.mp3");
}

// Gives each germ up to three endless actions side by side: the crawl frames, a sway of 2 s each
// way, and a pulse of 0.5 s out and 0.5 s back. They act on different properties (image, rotation,
// scale), so they do not disturb each other.
void Tongue_View::smallGemsAnimation() {
    for (std::size_t i = 0; i < kGerms; ++i) {
        const GermLook& look = kGermLooks[i];
        std::vector<std::string> frames;
        for (int n = 1; n <= look.frames; ++n)
            frames.push_back(numbered(look.frameFormat, n));
        germs[i]->applyAction(kiln::repeatForever(frameAnimation(look.frameTime, frames)));
        if (look.sway > 0.0f) {
            germs[i]->applyAction(kiln::repeatForever(
                kiln::sequence(kiln::rotateTo(2.0f, look.sway), kiln::rotateTo(2.0f, -look.sway))));
        }
        germs[i]->applyAction(kiln::repeatForever(kiln::sequence(
            kiln::scaleTo(0.5f, sx + 0.2f * s, sy + 0.2f * s), kiln::scaleTo(0.5f, sx, sy))));
    }
}

// ---- Picks ---------------------------------------------------------------------------------

void Tongue_View::function_Ice(kiln::Ref* /*sender*/) {
    audio()->playEffect(kClickSound);
    function_ButtonDisabled();
    // Held from the pick on, so the next move already brings the ice under the finger without a
    // new touch on it.
    iceHeld = true;
    unscheduleEyeAnimation();
    function_EyeBlink();
    wobbleToolButton(kIceTool);
    jelly(ice);
    showHint(tools[kIceTool].hintImage);
    ice->applyPosition(designPoint(kIceHome));
    blankToolButton(kIceTool);
}

void Tongue_View::function_WaterSpray(kiln::Ref* /*sender*/) {
    function_ButtonDisabled();
    // Arms one rise of the water. moveWaterSprayer uses it up when the nozzle first meets the
    // water, and lifting the finger clears it.
    waterRisePending = true;
    audio()->playEffect(kClickSound);
    waterSprayHeld = true;
    showerSoundPending() = true;
    wobbleToolButton(kWaterSprayTool);
    waterSprayer->stopAllActions();
    jelly(waterSprayer);
    showHint(tools[kWaterSprayTool].hintImage);
    waterSprayer->applyPosition(designPoint(kSprayerPicked));
    blankToolButton(kWaterSprayTool);
}

// Only offers the dryer: the held flag is not set here but in xtTouchesBegan, once the dryer
// itself is touched.
void Tongue_View::function_WaterDry(kiln::Ref* /*sender*/) {
    function_ButtonDisabled();
    audio()->playEffect(kClickSound);
    startNervousBlink(false);
    dryerSoundPending() = true;
    wobbleToolButton(kDryerTool);
    showHint(tools[kDryerTool].hintImage);
    waterDryer->applyPosition(designPoint(kDryerOffered));
    blankToolButton(kDryerTool);
}

void Tongue_View::function_Spray(kiln::Ref* /*sender*/) {
    startNervousBlink(false);
    injurySprayHeld = true;
    function_ButtonDisabled();
    audio()->playEffect(kClickSound);
    showHint(tools[kInjurySprayTool].hintImage);
    spraySoundPending() = true;
    wobbleToolButton(kInjurySprayTool);
    injurySpray->stopAllActions();
    jelly(injurySpray);
    injurySpray->applyPosition(designPoint(kInjurySprayHome));
    blankToolButton(kInjurySprayTool);
}

void Tongue_View::function_Bandage(kiln::Ref* /*sender*/) {
    function_ButtonDisabled();
    bandageHeld = true;
    // It stays where it is until the next move puts it under the finger.
    dragBandage->applyAlpha(255);
    // An earlier placement left this sprite hidden, so it has to be made visible again at each
    // pick.
    dragBandage->applyHidden(false);
    audio()->playEffect(kClickSound);
    wobbleToolButton(kBandageTool);
    showHint(tools[kBandageTool].hintImage);
    dragBandage->stopAllActions();
    jelly(dragBandage);
    blankToolButton(kBandageTool);
}

// ---- Touch began ---------------------------------------------------------------------------

void Tongue_View::xtTouchesBegan(const kiln::TouchSet& touches, kiln::Event* /*event*/) {
    gazeOnTouchBegan(touches);
    if (touches.empty())
        return;

    for (std::size_t i = 0; i < kGerms; ++i) {
        if (germState[i] != 0 || !contains(germs[i], touchPoint))
            continue;
        function_EyeCloseR();
        blast->stopAllActions();
        blast->applyPosition(kBlastParked);
        // Any value other than 0 keeps the loop from taking this germ again; blastAnimation moves
        // it on to 3 at once.
        germState[i] = 2;
        blastAnimation(i);
        audio()->stopAllEffects();
        audio()->playEffect("GermsMoveKill.mp3");
        return;
    }

    for (std::size_t j = 0; j < kForks; ++j) {
        // A thrown fork is gone for good, even while it is still falling across the screen.
        if (pullPhase != 0 || forkState[j] == 3 || !contains(forks[j], touchPoint))
            continue;
        ouchState = 1;
        tongueLayer->reorderChild(forks[j], 500);
        forkState[j] = 1;
        // Leaving phase 0 inside the loop makes the remaining forks fail its first test, so
        // overlapping forks cannot both be grabbed. pullIndex tells the move and release code
        // which fork is meant.
        pullPhase = 1;
        pullIndex = j;
        forkGrabPoint[j] = touchPoint;
        forkDragActive = true;
    }

    // Only the first match is held. Touching the sprayer arms the rise again, so water that
    // stopped halfway at the last release can go on rising.
    if (contains(waterSprayer, touchPoint)) {
        waterSprayHeld = true;
        waterRisePending = true;
    } else if (contains(waterDryer, touchPoint)) {
        dryerHeld = true;
        waterLowerPending = true;
    } else if (contains(injurySpray, touchPoint)) {
        injurySprayHeld = true;
    } else if (!contains(dragBandage, touchPoint) && contains(ice, touchPoint)) {
        // The ice gives way to the bandage when both are under the finger. The bandage needs no
        // flag here because function_Bandage already set it.
        iceHeld = true;
    }
}

// Plays the burst of germ i and marks it as done. The blast is tinted and put where the germ is,
// then shows five frames of 0.1 s while the germ fades out in 0.2 s.
void Tongue_View::blastAnimation(std::size_t i) {
    audio()->stopAllEffects();
    blast->setColor(kGermLooks[i].blastTint);
    germBlasted[i] = 1;
    germState[i] = 3;
    blast->applyPosition(germs[i]);
    // The germ stays where it is, invisible, still crawling.
    germs[i]->applyAction(kiln::fadeOut(0.2f));
    std::vector<std::string> frames;
    for (int n = 1; n <= 5; ++n)
        frames.push_back(numbered("playarea_gems_blast_%d.png", n));
    blast->applyAction(frameAnimation(0.1f, frames));
}

// ---- Touch moved ---------------------------------------------------------------------------

void Tongue_View::xtTouchesMoved(const kiln::TouchSet& touches, kiln::Event* /*event*/) {
    gazeOnTouchMoved(touches);
    if (touches.empty())
        return;
    updateReturnDuration();

    // The held items are served in a fixed order. The sprayer and the dryer report false when the
    // finger is beyond their limit, and the whole move is then dropped, with the tool left where
    // it was.
    if (forkDragActive)
        moveFork();
    if (waterSprayHeld && !moveWaterSprayer())
        return;
    if (dryerHeld && !moveWaterDryer())
        return;
    if (injurySprayHeld)
        moveInjurySpray();
    if (bandageHeld)
        moveBandage();
    if (iceHeld)
        moveIce();
}

// Draws both eyes shut for the time of the pull by swapping in the closed pictures and hiding the
// open parts. It runs on each move of the pull, so it must be harmless to repeat. Without both
// closed-eye sprites it changes nothing.
void Tongue_View::shutEyesForPull() {
    if (!eyeClosedR || !eyeClosedL)
        return;
    const std::string closed = patientImage("char%d_eye_close2_R.png");
    eyeClosedR->imageChange(closed);
    eyeClosedL->imageChange(closed);
    for (QELImage* part : {pupilR, pupilL, eyeInnerR, eyeInnerL, eyelidR, eyelidL})
        part->applyHidden(true);
    eyeClosedR->applyPosition(designPoint(kEyeClosedRPoint));
    eyeClosedL->applyPosition(designPoint(kEyeClosedLPoint));
}

// Sets the Y stretch of skin and fork for a pull of d screen units; the bounds are scaled by s to
// match. Beyond the tear distance the skin gets 1.31, just above the 1.3 that moveFork tests, so a
// fast pull that jumps over the rows still brings the fork out.
void Tongue_View::stretchFork(std::size_t k, int d) {
    QELImage* skin = forkSkins[k];
    QELImage* fork = forks[k];
    const float distance = static_cast<float>(d);
    if (distance > kTearDistance * s) {
        skin->stopAllActions();
        fork->stopAllActions();
        skin->setScale(sx, 1.31f * s);
        fork->applyScaleY(1.5f * s);
        return;
    }
    for (const StretchRow& row : kStretchLadder) {
        if (distance < row.bound * s) {
            skin->setScale(sx, row.skinY * s);
            fork->setScale(sx, row.forkY * s);
            return;
        }
    }
    // Between the last row and the tear distance both keep their stretch.
}

// Carries the pulled fork through two stages. In stage 1 it is stretched by the distance from the
// grab point; in stage 2 it is out and follows the finger. The second test is a separate if, so
// the move that frees the fork also puts it under the finger.
void Tongue_View::moveFork() {
    const std::size_t k = pullIndex;
    QELImage* skin = forkSkins[k];
    QELImage* fork = forks[k];
    if (forkState[k] == 1 && pullPhase == 1) {
        shutEyesForPull();
        if (ouchState == 1) {
            ouchState = 2;
            audio()->playEffect("ouch_boy.m4a");
        }
        // Measured from the grab point, not from the last touch, so moving the finger back relaxes
        // the stretch again.
        const int d = static_cast<int>((touchPoint - forkGrabPoint[k]).length());
        stretchFork(k, d);
        if (skin->fetchScaleY() > kComeOutSkinY * s) {
            fork->applyAction(kiln::scaleTo(1.0f, s));
            skin->applyAction(kiln::scaleTo(0.2f, 0.0f));
            forkState[k] = 2;
            pullPhase = 2;
            audio()->stopAllEffects();
            audio()->playEffect("Fork_Removing.m4a");
        }
    }
    if (forkState[k] == 2 && pullPhase == 2) {
        skin->stopAllActions();
        // Replaces the shrink begun when the fork came out. Each further move restarts it from the
        // current height, and the release leaves it running, so it finishes after the last move.
        skin->applyAction(kiln::scaleTo(0.3f, sx, 0.0f));
        // Stopped, the fork keeps the stretch the pull gave it.
        fork->stopAllActions();
        tongueLayer->reorderChild(fork, 500);
        // The foot anchor served the stretching; the fork is now held by its middle so that it
        // sits centred on the finger.
        fork->applyAnchorPoint(0.5f, 0.5f);
        fork->applyPosition(touchPoint);
    }
}

bool Tongue_View::moveWaterSprayer() {
    if (touchPoint.x < kSprayerLeftLimit * sx)
        return false;
    function_PlayEffects();
    resumeLoop(kShowerLoop);
    waterSprayer->applyPosition(touchPoint + Vec2(230.0f * sx, -100.0f * sy));
    const Vec2 nozzle = touchPoint + Vec2(-120.0f * sx, 100.0f * sy);
    if (showerParticles)
        showerParticles->applyPosition(nozzle);
    toolMarker->applyPosition(nozzle);
    // The flag lets the rise start once per hold. Otherwise each move would restart the 2 s action
    // and the water would creep up as long as the finger moved.
    if (overlaps(toolMarker, water) && waterRisePending) {
        water->stopAllActions();
        water->applyAction(kiln::moveTo(2.0f, designPoint(kWaterRaisedPoint)));
        waterRisePending = false;
    }
    return true;
}

bool Tongue_View::moveWaterDryer() {
    if (touchPoint.y > kDryerTopLimit * sy)
        return false;
    waterDryer->applyPosition(touchPoint + Vec2(50.0f * sx, -300.0f * sy));
    toolMarker->applyPosition(touchPoint + Vec2(-80.0f * sx, 100.0f * sy));
    if (overlaps(toolMarker, water)) {
        // Water at its low place has nothing to dry, so neither the sound nor the lowering starts.
        // Above it, the pending flag starts the lowering once, for the same reason as the rise in
        // moveWaterSprayer.
        if (water->getPositionY() > kWaterPoint.y * sy) {
            function_PlayEffects();
            resumeLoop(kDryerLoop);
            if (waterLowerPending) {
                water->stopAllActions();
                water->applyAction(kiln::moveTo(2.0f, designPoint(kWaterPoint)));
                waterLowerPending = false;
            }
        }
    } else {
        // Off the water the lowering stops where it is, until the dryer is back on it.
        waterLowerPending = true;
        water->stopAllActions();
        pauseLoop(kDryerLoop);
    }
    return true;
}

void Tongue_View::moveInjurySpray() {
    function_PlayEffects();
    const Vec2 nozzle = touchPoint + Vec2(80.0f * sx, 110.0f * sy);
    toolMarker->applyPosition(nozzle);
    if (sprayParticles)
        sprayParticles->applyPosition(nozzle);
    injurySpray->applyPosition(touchPoint);
    sprayCloud->applyPosition(touchPoint + Vec2(75.0f * sx, 110.0f * sy));
    // Every injury is tested in turn, so the left eye ends shut only over the last one.
    for (std::size_t n = 0; n < kInjuries; ++n) {
        if (overlaps(toolMarker, injuries[n])) {
            injuries[n]->imageChange(numbered("injury_white%d.png", static_cast<int>(n + 1)));
            function_EyeCloseL();
        } else {
            reopenEyeL();
        }
    }
}

// Folds the hint banner flat in Y once a bandage is on. xtTouchesEnded will not do it, because the
// held flag is already down when the finger is lifted.
void Tongue_View::foldHintAfterPlacement() {
    if (!hintBanner)
        return;
    hintBanner->stopAllActions();
    hintBanner->applyAction(kiln::easeBackOut(kiln::scaleTo(2.0f, s, 0.0f)));
}

// Puts down bandage n, counted from 1, and remembers it for the colour choice. It shows, spins by
// 700 degrees in 0.5 s, turns to spinTo in 0.1 s and snaps to restAngle. Bandage 3 rests at 70
// degrees only until colourPlacedBandage sets it to 0.
void Tongue_View::placeBandage(int n, float spinTo, float restAngle) {
    foldHintAfterPlacement();
    audio()->playEffect("BandaidAdd.mp3");
    pendingBandage = n;
    placedBandages[static_cast<std::size_t>(n - 1)]->applyAction(
        kiln::sequence(kiln::show(), kiln::rotateBy(0.5f, 700.0f), kiln::rotateTo(0.1f, spinTo),
                       kiln::rotateTo(0.0f, restAngle)));
}

void Tongue_View::moveBandage() {
    dragBandage->applyPosition(touchPoint);
    dragBandage->applyHidden(false);
    // The bandaged flags stop a second bandage on the same injury. If both injuries are covered at
    // once, the first free one wins, so one drag places at most one bandage.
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
    // Lowered here so that further moves do not drag the hidden sprite and the release does not
    // fly it back to the tray.
    bandageHeld = false;
    // The second of delay outlasts the 0.6 s spin, so the tray gets its picture and buttons back
    // after the bandage has settled.
    runAction(kiln::sequence(kiln::delayTime(1.0f),
                             kiln::callFunc([this] { Bandages_Open_Animation(); })));
    // The bandage menu is switched off for the colour choice; BandagesSelectCheck switches it on
    // again once an answer is there.
    tools[kBandageTool].menu->applyEnabled(false);
    BandagesClassCall();
}

void Tongue_View::moveIce() {
    ice->applyPosition(touchPoint);
    if (!overlaps(ice, painMark)) {
        reopenEyeL();
        return;
    }
    // Tested before this move's shrinking, so the mark is parked on the move after it became
    // narrow enough. Once it is parked, the ice no longer meets it.
    if (painMark->fetchScaleX() <= 0.14f * sx)
        painMark->applyPosition(kPainParking);
    function_EyeCloseL();
    const float before = painMark->fetchAlpha();
    painMark->applyAlpha(std::fmax(before - 3.0f, 0.0f));
    painMark->applyScaleX(painMark->fetchScaleX() - 0.01f * sx);
    // Fires the stars on the one move that takes the alpha from above 0 to 0. From a full 255, at
    // 3 a move, that is the 85th move on the mark. The comparison with 0 can be exact because fmax
    // clamps to it.
    if (before > 0.0f && painMark->fetchAlpha() == 0.0f) {
        if (QELParticle* stars =
                QELParticle::particleAdd(nullptr, "starsExplosion1.plist", painMark->getPositionX(),
                                         painMark->getPositionY())) {
            stars->setScale(sx, sy);
            addChild(stars, 500);
        }
    }
}

// ---- Touch ended ---------------------------------------------------------------------------

void Tongue_View::xtTouchesEnded(const kiln::TouchSet& /*touches*/, kiln::Event* /*event*/) {
    waterRisePending = false;
    gazeOnTouchEnded();
    resetEyelids();

    if (forkDragActive) {
        const std::size_t k = pullIndex;
        // A fork still in its skin springs back, and that resets the phase, so the following test
        // fails. A fork that is out is thrown away instead.
        if (forkState[k] == 1 && pullPhase == 1)
            springBackFork(k);
        if (forkState[k] == 2 && pullPhase == 2) {
            forkState[k] = 3;
            forkAnimation(k);
        }
        forkDragActive = false;
    }

    function_CloseToNormal();
    if (germBlasted[0] == 1 && germBlasted[1] == 1 && germBlasted[2] == 1)
        audio()->stopAllEffects();

    if (waterSprayHeld) {
        hideHint();
        audio()->stopAllEffects();
        audio()->stopEffect(showerSoundId());
        // A rise in progress stops where it is.
        water->stopAllActions();
        waterSprayer->stopAllActions();
        flyToolHome(waterSprayer, kSprayerHome);
        if (showerParticles)
            showerParticles->applyPosition(kToolParking);
    }
    if (dryerHeld) {
        hideHint();
        resetEyelids();
        scheduleEyeAnimation(2.0f);
        audio()->stopAllEffects();
        audio()->stopEffect(dryerSoundId());
        water->stopAllActions();
        waterDryer->stopAllActions();
        flyToolHome(waterDryer, kDryerHome);
    }
    if (injurySprayHeld) {
        hideHint();
        resetEyelids();
        scheduleEyeAnimation(2.0f);
        audio()->stopAllEffects();
        audio()->stopEffect(spraySoundId());
        if (sprayParticles)
            sprayParticles->applyPosition(kSprayParticleParking);
        sprayCloud->applyPosition(kSprayCloudParking);
        injurySpray->stopAllActions();
        flyToolHome(injurySpray, kInjurySprayHome);
    }
    if (bandageHeld) {
        // Dropped where it covers no free injury: back to the tray, then out of sight.
        hideHint();
        dragBandage->applyHidden(false);
        dragBandage->stopAllActions();
        flyToolHome(dragBandage, kBandageHome, true);
    }
    if (iceHeld) {
        hideHint();
        ice->stopAllActions();
        flyToolHome(ice, kIceHome);
    }
}

kiln::Action* Tongue_View::forkWiggle() {
    return kiln::sequence(kiln::rotateTo(0.2f, 5.0f), kiln::rotateTo(0.2f, -5.0f),
                          kiln::rotateTo(0.1f, 0.0f));
}

// Returns skin and fork to their rest scales with a short wiggle and puts the fork back to its
// usual drawing order. The fork state stays 1, which does no harm: moveFork also asks for phase 1,
// and the next grab sets both.
void Tongue_View::springBackFork(std::size_t k) {
    function_CloseToNormal();
    forkSkins[k]->stopAllActions();
    forkSkins[k]->applyAction(kiln::scaleTo(0.2f, 0.8f * s, 0.6f * s));
    forks[k]->stopAllActions();
    forks[k]->applyAction(kiln::scaleTo(0.2f, s));
    forks[k]->applyAction(forkWiggle());
    tongueLayer->reorderChild(forks[k], 10);
    pullPhase = 0;
}

// Throws fork k away. It falls below the screen in 2 s while turning 60 degrees every 0.4 s, then
// shrinks and is hidden. State 3 keeps it from being grabbed again, and phase 0 frees the other
// forks at once, without waiting for the fall.
void Tongue_View::forkAnimation(std::size_t k) {
    QELImage* fork = forks[k];
    tongueLayer->reorderChild(fork, 10);
    fork->stopAllActions();
    const Vec2 below(fork->getPositionX(), -50.0f * sy);
    fork->applyAction(kiln::moveTo(2.0f, below));
    fork->applyAction(kiln::repeatForever(kiln::rotateBy(0.4f, 60.0f)));
    fork->applyAction(kiln::scaleTo(0.8f, s));
    fork->applyAction(
        kiln::sequence(kiln::delayTime(2.0f), kiln::moveTo(0.5f, below), kiln::hide()));
    fork->applyAction(
        kiln::sequence(kiln::delayTime(2.0f), kiln::scaleTo(0.5f, 0.4f * s), kiln::hide()));
    forkState[k] = 3;
    pullPhase = 0;
}

void Tongue_View::forkRotate(float /*dt*/) {
    // The two low bits give 0 to 3, so each fork has one chance in four per second, and a 3 leaves
    // all of them still. The fork being carried is passed over, as its wiggle would fight the
    // finger.
    const std::size_t r = kiln::Random::next32() & 3u;
    if (r < 3 && forkState[r] != 2)
        forks[r]->applyAction(forkWiggle());
}

// ---- Return, flinch, relax -----------------------------------------------------------------

void Tongue_View::flinchSceneParts() {
    // Raised by the sprayer, the water stays; standing low it jolts with the mouth.
    if (!water || water->getPositionY() != kWaterPoint.y * sy)
        return;
    // Set to the low point first, so that the jolt ends exactly 10 design units above it. That is
    // the height relaxSceneParts looks for when it puts the water back.
    water->applyPosition(designPoint(kWaterPoint));
    water->stopAllActions();
    water->applyAction(kiln::moveTo(0.1f, water->getPosition() + Vec2(0, 10.0f * sy)));
}

void Tongue_View::relaxSceneParts() {
    // Only where the flinch leaves it: a water raised or lowered by the tools stays.
    if (water && water->getPositionY() == (kWaterPoint.y + 10.0f) * sy)
        water->applyPosition(designPoint(kWaterPoint));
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
        // The fallback gives the same two signals as a finished choice, a tag and the raised flag,
        // so BandagesSelectCheck completes the bandage on its next run.
        Bandaid_Color_Tag = BandAidGlobalView::kFirstColorTag;
        bandaidSelectionCheck = true;
    }
    QELTimer::QELSchedule(this, &Tongue_View::BandagesSelectCheck);
}

void Tongue_View::Bandages_Open_Animation() {
    PatientTool& bandage = tools[kBandageTool];
    if (bandage.button) {
        bandage.button->changeNormalImage(bandage.buttonImage);
        bandage.button->changeSelectedImage(bandage.buttonImage);
    }
    function_ButtonEnabled();
}

// Polls for the answer of the colour view and stops itself once the flag is up. The flag is
// lowered at the end so that the next bandage waits for its own answer.
void Tongue_View::BandagesSelectCheck(float /*dt*/) {
    if (!bandaidSelectionCheck)
        return;
    tools[kBandageTool].menu->applyEnabled(true);
    QELTimer::QELUnschedule(this, &Tongue_View::BandagesSelectCheck);
    // The test matters because colourPlacedBandage treats each number other than 1 as bandage 3,
    // and 0 would index before the array.
    if (pendingBandage == 1 || pendingBandage == 3)
        colourPlacedBandage(pendingBandage);
    bandaidSelectionCheck = false;
}

void Tongue_View::colourPlacedBandage(int n) {
    QELImage* bandage = placedBandages[static_cast<std::size_t>(n - 1)];
    // Colour tags count from 1001, so tag 1003 selects "bandage3.png".
    bandage->imageChange(numbered("bandage%d.png", Bandaid_Color_Tag - 1000));
    bandage->applyRotation(n == 1 ? 15.0f : 0.0f);
    pendingBandage = 0;
    dragBandage->applyPosition(kToolParking);
    if (n == 1)
        QELTimer::QELSchedule(this, &Tongue_View::Bandages1RemoveCounter, 1.0f);
    else
        QELTimer::QELSchedule(this, &Tongue_View::Bandages3RemoveCounter, 1.0f);
}

// One tick of the healing countdown for bandage n; the timer is passed by reference so each
// bandage keeps its own. Counting from 0, ten ticks raise it to 10 and the eleventh, about 11 s
// after the colour choice, fades the bandage and makes the injury invisible.
void Tongue_View::countDownBandage(int n, int& timer) {
    if (timer <= 9) {
        ++timer;
        return;
    }
    const std::size_t index = static_cast<std::size_t>(n - 1);
    audio()->playEffect("Bandaid Removing.mp3");
    injuries[index]->applyAlpha(0);
    placedBandages[index]->applyAction(kiln::fadeOut(0.5f));
    QELParticle::particleAdd(this, "Cavitiy_Find_Particals.plist", injuries[index]->getPositionX(),
                             injuries[index]->getPositionY());
    // Unscheduling needs the same member function that was scheduled, which is why each bandage
    // has its own callback. Without it the removal would repeat every second.
    if (n == 1)
        QELTimer::QELUnschedule(this, &Tongue_View::Bandages1RemoveCounter);
    else
        QELTimer::QELUnschedule(this, &Tongue_View::Bandages3RemoveCounter);
}

void Tongue_View::Bandages1RemoveCounter(float /*dt*/) {
    countDownBandage(1, bandageTimer1);
}

void Tongue_View::Bandages3RemoveCounter(float /*dt*/) {
    countDownBandage(3, bandageTimer3);
}
