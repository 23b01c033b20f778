/*
 * Plays the scene where four tray tools treat the patient's tongue: a scraper wears off a coating,
 * a syringe and a spray are dragged to a target spot, and a shock wand shakes the patient while
 * held. A pick brings the tool's sprite on screen, the touch handlers drag it, and the hidden
 * tipProbe tests whether its working end has arrived. The tool's flag is 1 while it is dragged;
 * the syringe and the spray go on to 2 while they work, and then a timer ends them. A released
 * tool keeps its flag at 1 until function_ButtonChange puts it away.
 */
#include "Tongue_Cleaner_View.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "GoogleAnalytics.h"
#include "QELButtonImage.h"
#include "QELImage.h"
#include "QELLayer.h"
#include "QELParticle.h"
#include "QELTimer.h"
#include "Tongue_Treatment.h"
#include "actions/Actions.h"
#include "audio/AudioEngine.h"
#include "base/Random.h"
#include "demoClass.h"
#include "input/Touch.h"
#include "scene/Scene.h"

using kiln::Vec2;

namespace {

// Where the germs wait before they first come out (design point).
constexpr Vec2 kGermWaiting{1300, 24600};
// Screen point where the blast waits before its first burst.
constexpr Vec2 kBlastWaiting{10000, 10000};
// Screen point where the spray cloud waits before its first use, and where it is put away.
constexpr Vec2 kCloudWaiting{100000, 100000};
constexpr Vec2 kCloudParking{10000, 100000};

const char* const kClickSound = "Click.mp3";
const char* const kStarsBurst = "starsExplosion1.plist";
const char* const kStarsSound = "Particle.mp3";
// Z-order of the stars over everything on the scene layer, and of the blast on faceLayer.
constexpr int kStarsZ = 500;
constexpr int kBlastZ = 40;

kiln::AudioEngine* audio() {
    return kiln::AudioEngine::getInstance();
}

bool overlaps(const kiln::Node* a, const kiln::Node* b) {
    return a && b && a->getBoundingBox().intersectsRect(b->getBoundingBox());
}

bool contains(const kiln::Node* node, Vec2 point) {
    return node && node->getBoundingBox().containsPoint(point);
}

// `pattern` with its "%d" replaced by `n` ("Move_Germs%d.png" with 2 is "Move_Germs2.png").
std::string numbered(const char* pattern, int n) {
    std::string name = pattern;
    if (const std::size_t at = name.find("%d"); at != std::string::npos)
        name.replace(at, 2, std::to_string(n));
    return name;
}

}  // namespace

kiln::Scene* Tongue_Cleaner_View::scene() {
    kiln::Scene* scene = kiln::Scene::create();
    // When the layer cannot be made, the scene is still returned, but empty.
    if (Tongue_Cleaner_View* layer = create())
        scene->addChild(layer);
    return scene;
}

Tongue_Cleaner_View* Tongue_Cleaner_View::create() {
    auto* layer = new Tongue_Cleaner_View();
    // A layer whose init fails is released here, and the caller gets null instead of a half-built
    // scene.
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Fills the per-scene data that the build steps read, so init calls it before buildToolButtons.
// The injection and the spray have no hint board image, because their picks place a hint sprite
// next to the patient instead.
void Tongue_Cleaner_View::defineTools() {
    // One radius per character, 1 to 4. Against the defaults, character 2 turns the pupils wider
    // on touch began (10 instead of 8) and character 4 on touch moved (10 instead of 8).
    rigStyle.gazeRadiusBegan = {10.0f, 10.0f, 5.0f, 8.0f};
    rigStyle.gazeRadiusMoved = {8.0f, 8.0f, 5.0f, 10.0f};
    rigStyle.char2EyeInnerRX = 483.0f;
    // A tool let go beyond design x 350 flies back in 0.75 s, otherwise in 0.25 s. The threshold
    // is scaled by sx: in a window 1536 wide, sx is 2 and the limit lies at window x 700.
    returnTiming = {0.75f, 0.25f, 350.0f, true};
    nextScene = &Tongue_Treatment::scene;
    // The scene starts its tool loops itself; function_PlayEffects has none to start.
    loopSounds.clear();

    // The held flags are the scene's own states; function_ButtonChange returns the tools.
    tools.resize(4);
    // Held flag, parking list and return step stay at their defaults here, so an entry holds only
    // what the tray button and the pick need.
    auto tool = [](const char* button, const char* hint, float x,
                   std::function<void(kiln::Ref*)> pick) {
        PatientTool t;
        t.buttonImage = button;
        t.hintImage = hint;
        t.trayX = x;
        t.pick = std::move(pick);
        return t;
    };
    tools[kScraperTool] = tool("ToungeClener_btn.png", "Tongue_CleanHint.png", 225.0f,
                               [this](kiln::Ref* sender) { function_TongueCleaner(sender); });
    tools[kInjectionTool] = tool("Injection_btn.png", "", 345.0f,
                                 [this](kiln::Ref* sender) { function_Injection(sender); });
    tools[kShockTool] = tool("shock_btn.png", "Shock_Hint.png", 465.0f,
                             [this](kiln::Ref* sender) { function_Shock(sender); });
    tools[kSprayTool] = tool("bugkiller_btn.png", "", 584.0f,
                             [this](kiln::Ref* sender) { function_GermKiller(sender); });
}

// The order of the steps matters: the tool table comes before the tray that is built from it, and
// later siblings draw over earlier ones, so the tool sprites, added after the patient, pass in
// front of the face.
bool Tongue_Cleaner_View::init() {
    if (!initPatientScene())
        return false;
    GoogleAnalytics::sendScreen("Tuvrina_Tongue_Cleaner_View");
    demoClass::QELPromotion_ShowHomeScreenPopup(false);
    setKeypadEnabled(true);
    sadPending = 1;
    bagFlag = 1;
    setTouchEnabled(true);
    defineTools();

    buildBackground();
    trayY = 91.0f;
    buildLayers();
    // Added after bodyLayer and faceLayer, so the tongue lies over the open mouth. It is a sibling
    // of faceLayer, not a child, and therefore needs its own bob in startMotion.
    tongueLayer = QELLayer::layerAdd(this);
    buildPatient();
    buildMouth();
    buildNose();
    buildTongue();
    startMotion();

    buildBag();
    buildToolButtons();
    scheduleOpenBag();
    buildToolSprites();
    buildNextButton(Vec2(sx, 0.8f * sy), [this](kiln::Ref* sender) { Next_Action(sender); });

    scheduleEyeAnimation(3.0f);
    demoClass::QELPromotion_HideMoreButton();
    buildLevelButton();
    return true;
}

// ---- Set-up --------------------------------------------------------------------------------

void Tongue_Cleaner_View::buildMouth() {
    // Added from back to front, since the parts share one z-order: the throat lies deepest and the
    // lips' side view covers the edges of the rest.
    throatInner = addImage(faceLayer, "throat_inner.png", kThroatPoint.x, kThroatPoint.y);
    tongueBack = addImage(faceLayer, "tongue_back.png", kTongueBackPoint.x, kTongueBackPoint.y);
    smallTongue = addImage(faceLayer, "small_tounge.png", kSmallTonguePoint.x, kSmallTonguePoint.y);
    upperLip2 = addImage(faceLayer, "1lips_up_2.png", kLipsPoint.x, kLipsPoint.y);
    upperTeeth = addImage(faceLayer, "tongue_up_teeth.png", kUpperTeethPoint.x, kUpperTeethPoint.y);
    upperLip1 = addImage(faceLayer, "1lips_up_1.png", kLipsPoint.x, kLipsPoint.y);
    lowerTeeth =
        addImage(faceLayer, "tongue_dwn_teeth.png", kLowerTeethPoint.x, kLowerTeethPoint.y);
    lipsSideView = addImage(faceLayer, "1lips_sideview.png", kLipsPoint.x, kLipsPoint.y);

    // The flinch jolts them 10 up from these points and the relax puts them back there; the
    // throat is set one point left of where both put it, so after the first flinch it stands
    // at x 387. The upper teeth jolt from wherever they are.
    addMouthPart(throatInner, true, kLipsPoint, kLipsPoint);
    for (kiln::Node* lip : {lipsSideView, upperLip1, upperLip2})
        addMouthPart(lip, true, kLipsPoint, kLipsPoint);
    addMouthPart(upperTeeth, true, std::nullopt, kUpperTeethPoint);
    addMouthPart(lowerTeeth, true, kLowerTeethPoint, kLowerTeethPoint);
    addMouthPart(tongueBack, true, kTongueBackPoint, kTongueBackPoint);
}

void Tongue_Cleaner_View::buildTongue() {
    tongue = addImage(tongueLayer, "tongue.png", kTonguePoint.x, kTonguePoint.y);
    tongue->applyAnchorPoint(1.0f, 0.71f);
    // Added after the tongue, so it covers it. It starts opaque at 255, which the scraper later
    // takes down in steps of 5.
    coating = addImage(tongueLayer, "ToungeClener_Mask.png", kCoatingPoint.x, kCoatingPoint.y);
    coating->applyAlpha(255);
}

// The angles are absolute and the loop ends at 0, where it began, so it repeats without a jump.
// The speed is the same throughout: 5 degrees in 2 s, 10 degrees in 4 s and 5 degrees in 2 s are
// all 2.5 degrees per second.
kiln::Action* Tongue_Cleaner_View::tongueSway() {
    return kiln::repeatForever(kiln::sequence(
        kiln::rotateTo(2.0f, 5.0f), kiln::rotateTo(4.0f, -5.0f), kiln::rotateTo(2.0f, 0.0f)));
}

void Tongue_Cleaner_View::startMotion() {
    // The sway runs on the layer, not on the tongue sprite, so the coating turns together with the
    // tongue.
    tongueLayer->runAction(tongueSway());
    // Two hops of 5 design points in 3 s with no net movement. It is started in the same call as
    // the idle bob of the face, so that tongue and mouth begin together.
    tongueLayer->runAction(kiln::repeatForever(kiln::jumpBy(3.0f, Vec2(0, 0), 5.0f * sy, 2)));
    startIdleMotion();
}

void Tongue_Cleaner_View::buildToolSprites() {
    // The two probes are hidden sprites used only for their bounding boxes: tipProbe follows the
    // working end of the tool in hand, and targetProbe marks the spot that the syringe or the
    // spray has to reach.
    tipProbe = addImage(this, "black_dot5.png", 0, 0);
    tipProbe->applyPosition(kToolParking);
    tipProbe->applyHidden(true);
    targetProbe = addImage(this, "black_dot5.png", 0, 0);
    targetProbe->applyPosition(kToolParking);
    targetProbe->applyHidden(true);

    // The tool sprites are made once and parked far off screen. A parked sprite cannot be under
    // the finger, so the touch tests need no separate check for tools still in the tray.
    scraper = addImage(this, "Move_ToungeClener.png", 0, 0);
    scraper->applyPosition(kToolParking);
    injectionHint = addImage(this, "Hint_Injection.png", 0, 0);
    injectionHint->applyPosition(kToolParking);
    injectionHint->applyRotation(130.0f);
    syringe = addImage(this, "Injection1_Animation.png", 0, 0);
    syringe->applyPosition(kToolParking);
    syringe->applyRotation(130.0f);
    shockWand = addImage(this, "shock1.png", 0, 0);
    shockWand->applyPosition(kToolParking);
    // The two frames alternate in a 0.2 s cycle from the set-up on, even while the wand is parked,
    // so the pick has only to move it into view.
    shockWand->applyAction(kiln::repeatForever(frameAnimation(0.1f, {"shock1.png", "shock2.png"})));

    // Later uses of the cloud test it for null, so the spray still works without it.
    sprayCloud = QELParticle::particleAdd(this, "Germs_Spray_Particals.plist", kCloudWaiting.x,
                                          kCloudWaiting.y);
    sprayHint = addImage(this, "Hint_BugKiller.png", 0, 0);
    sprayHint->applyPosition(kToolParking);
    sprayCan = addImage(this, "bugkiller.png", 0, 0);
    sprayCan->applyPosition(kToolParking);

    buildHintBanner("Tongue_CleanHint.png");

    for (std::size_t i = 0; i < kGerms; ++i) {
        // The image files count from 1 and the array from 0: germs[0] shows "Move_Germs1.png". A
        // germ has scale 0 until Move_Germs_Create brings it out.
        QELImage* germ = addImage(this, numbered("Move_Germs%d.png", static_cast<int>(i + 1)),
                                  kGermWaiting.x, kGermWaiting.y);
        germ->setScale(0.0f, 0.0f);
        germs[i] = germ;
    }
    // One blast sprite serves all the germs; BlastAnimation tints and places it anew for a burst.
    blast = addImage(faceLayer, "playarea_gems_blast_1.png", 0, 0, kBlastZ);
    blast->applyPosition(kBlastWaiting);
    blast->applyScale(s);
}

// ---- Picks ---------------------------------------------------------------------------------

void Tongue_Cleaner_View::function_TongueCleaner(kiln::Ref* /*sender*/) {
    // Arms the cry again, so that it sounds once per pick, at the first contact with the coating.
    sadPending = 1;
    function_ButtonDisabled();
    // Held from the pick on: the next touch moved already drags the scraper. The syringe and the
    // spray start at 0 instead and wait for a touch on their sprite.
    scraperHeld = 1;
    audio()->playEffect(kClickSound);
    // The periodic blink has to stop before the nervous one starts, because both drive the same
    // eyelids.
    unscheduleEyeAnimation();
    function_EyeBlink();
    wobbleToolButton(kScraperTool);
    jelly(scraper);
    showHint(tools[kScraperTool].hintImage);
    scraper->applyPosition(designPoint(kScraperHome));
    blankToolButton(kScraperTool);
}

void Tongue_Cleaner_View::function_Injection(kiln::Ref* /*sender*/) {
    audio()->playEffect(kClickSound);
    function_ButtonDisabled();
    // 0 waits for a touch on the syringe, 1 is being dragged, 2 is injecting; both endings set it
    // back to 0.
    injectionState = 0;
    // Shows the first frame again, whatever image an earlier injection left on the sprite.
    syringe->imageChange("Injection1_Animation.png");
    wobbleToolButton(kInjectionTool);
    jelly(syringe);
    // Both endings of the injection fade this hint out, so a second pick must make it opaque
    // again.
    injectionHint->applyAlpha(255);
    syringe->applyPosition(designPoint(kSyringeHome));
    injectionHint->applyPosition(designPoint(kInjectionHintPoint));
    // The probe is shared with the spray. Each of the two picks moves it to its own target, and
    // the disabled tray keeps them from being out together.
    targetProbe->applyPosition(designPoint(kInjectionTarget));
    blankToolButton(kInjectionTool);
}

void Tongue_Cleaner_View::function_Shock(kiln::Ref* /*sender*/) {
    function_ButtonDisabled();
    shockHeld = 1;
    // Arms the shock for this pick; moveShockWand fires it once.
    shockFired = 0;
    audio()->playEffect(kClickSound);
    // The loop sounds from the pick until the wand is released. Its id is kept so that onExit can
    // stop it if the scene is left before then.
    shockSoundId = audio()->playEffect("Electricity_Shock.mp3", true);
    wobbleToolButton(kShockTool);
    showHint(tools[kShockTool].hintImage);
    shockWand->applyPosition(designPoint(kWandHome));
    blankToolButton(kShockTool);
}

void Tongue_Cleaner_View::function_GermKiller(kiln::Ref* /*sender*/) {
    audio()->playEffect(kClickSound);
    function_ButtonDisabled();
    // The same states as the syringe's: 0 waits for a touch on the can, 1 is being dragged, 2 is
    // spraying.
    sprayState = 0;
    wobbleToolButton(kSprayTool);
    jelly(sprayCan);
    sprayCan->applyPosition(designPoint(kCanHome));
    sprayHint->applyPosition(designPoint(kSprayHintPoint));
    targetProbe->applyPosition(designPoint(kSprayTarget));
    blankToolButton(kSprayTool);
}

// ---- Touch began ---------------------------------------------------------------------------

void Tongue_Cleaner_View::xtTouchesBegan(const kiln::TouchSet& touches, kiln::Event* /*event*/) {
    // Must come first, because it stores the touchPoint that the tests below use.
    gazeOnTouchBegan(touches);
    if (touches.empty())
        return;

    if (contains(scraper, touchPoint))
        scraperHeld = 1;
    // Only an idle syringe can be taken up. During an injection the state is 2, and a touch on the
    // sprite must not turn it back into a drag.
    if (injectionState == 0 && contains(syringe, touchPoint))
        injectionState = 1;
    if (contains(shockWand, touchPoint))
        shockHeld = 1;
    if (sprayState == 0 && contains(sprayCan, touchPoint))
        sprayState = 1;

    // Move_Germs_Create brings out no germ while another is alive, so one touch bursts one germ at
    // most.
    for (std::size_t i = 0; i < kGerms; ++i) {
        // A burst germ stays where it was, hidden: only a wandering one can be hit.
        if (germAlive[i] != 1 || !contains(germs[i], touchPoint))
            continue;
        audio()->playEffect("GermsMoveKill.mp3");
        germs[i]->applyHidden(true);
        germAlive[i] = 0;
        BlastAnimation(static_cast<int>(i));
        // The other germs finish the move they are making, then stand still.
        QELTimer::QELUnschedule(this, &Tongue_Cleaner_View::Germs_Move_Random);
    }
}

void Tongue_Cleaner_View::BlastAnimation(int germ) {
    if (germ < 0 || germ >= static_cast<int>(kGerms))
        return;
    // Five frames of 0.1 s make a burst of half a second at the finger. The fade leaves the germ
    // at alpha 0, which Move_Germs_Create undoes when the germ comes out again.
    const auto i = static_cast<std::size_t>(germ);
    blast->setColor(kGermTints[i]);
    germs[i]->applyAction(kiln::fadeOut(0.2f));
    blast->applyPosition(touchPoint);
    std::vector<std::string> frames;
    for (int n = 1; n <= 5; ++n)
        frames.push_back(numbered("playarea_gems_blast_%d.png", n));
    blast->applyAction(frameAnimation(0.1f, frames));
}

// ---- Touch moved ---------------------------------------------------------------------------

void Tongue_Cleaner_View::xtTouchesMoved(const kiln::TouchSet& touches, kiln::Event* /*event*/) {
    gazeOnTouchMoved(touches);
    if (touches.empty())
        return;
    // Chosen from the touchPoint just stored, so that a release finds the duration ready for the
    // tool's flight home.
    updateReturnDuration();

    if (scraperHeld == 1)
        moveScraper();
    if (injectionState == 1)
        moveSyringe();
    if (shockHeld == 1)
        moveShockWand();
    if (sprayState == 1)
        moveSprayCan();
}

void Tongue_Cleaner_View::burstStars(Vec2 at) {
    const Vec2 point = designPoint(at);
    // Made without a parent, so that it can be scaled first and then added at a z-order of its
    // own.
    if (QELParticle* stars = QELParticle::particleAdd(nullptr, kStarsBurst, point.x, point.y)) {
        stars->setScale(sx, sy);
        addChild(stars, kStarsZ);
    }
}

void Tongue_Cleaner_View::moveScraper() {
    scraper->applyPosition(touchPoint);
    // The scraper's working end lies up and to the left of the finger: with sx and sy at 1, a
    // touch at (400, 300) puts the probe at (350, 400).
    tipProbe->applyPosition(touchPoint + Vec2(-50.0f * sx, 100.0f * sy));
    if (!overlaps(tipProbe, coating))
        return;
    if (sadPending == 1) {
        sadPending = 0;
        audio()->playEffect("Sad_Clean_Girl_Boy.mp3");
    }
    // Each touch moved over the coating takes 5 off its alpha, so 255 is gone after 51 moves. The
    // stars depend on landing on exactly 0, which works because 255 is a multiple of 5; another
    // start value or step could pass over it. Further moves take the else branch, so the stars
    // come once.
    if (coating->fetchAlpha() > 1.0f) {
        coating->applyAlpha(coating->fetchAlpha() - 5.0f);
        if (coating->fetchAlpha() == 0.0f) {
            burstStars(kCoatingStarsPoint);
            audio()->playEffect(kStarsSound);
        }
    } else {
        coating->applyAlpha(0.0f);
    }
}

void Tongue_Cleaner_View::moveSyringe() {
    syringe->applyPosition(touchPoint);
    tipProbe->applyPosition(touchPoint + Vec2(125.0f * sx, -110.0f * sy));
    if (!overlaps(tipProbe, targetProbe))
        return;
    function_EyeClose();
    injectionHint->applyPosition(kToolParking);
    // State 2 ends the drag: later moves and the release no longer touch the syringe, and
    // function_InjectionDone acts only in this state.
    injectionState = 2;
    syringe->applyPosition(designPoint(kInjectionHintPoint));
    audio()->playEffect("ouch_sound.mp3");
    std::vector<std::string> frames;
    for (int n = 1; n <= 10; ++n)
        frames.push_back(numbered("Injection%d_Animation.png", n));
    // Ten frames of 0.3 s last 3.0 s. The ending is scheduled at 3.2 s, so that the last frame is
    // not cut short.
    syringe->applyAction(frameAnimation(0.3f, frames));
    QELTimer::QELScheduleOnce(this, &Tongue_Cleaner_View::function_InjectionDone, 3.2f);
}

void Tongue_Cleaner_View::moveShockWand() {
    shockWand->applyPosition(touchPoint);
    tipProbe->applyPosition(touchPoint + Vec2(0.0f, 100.0f * sy));
    // Fires once per pick. Without shockFired, each further move over the tongue would repeat the
    // flinch and restart the shaking, and ShakeAction would take the middle of a jerk for the home
    // position. The wand stays in hand, so the release ends the shock.
    if (overlaps(tipProbe, tongue) && shockFired == 0) {
        function_EyeClose();
        shockFired = 1;
        ShockAnimationStart();
    }
}

void Tongue_Cleaner_View::moveSprayCan() {
    tipProbe->applyPosition(touchPoint + Vec2(0.0f, 135.0f * sy));
    sprayCan->applyPosition(touchPoint);
    if (sprayCloud)
        sprayCloud->applyPosition(touchPoint + Vec2(0.0f, 140.0f * sy));
    if (!overlaps(tipProbe, targetProbe))
        return;
    function_EyeCloseR();
    // From here the can stands still in its spraying place and ignores the finger;
    // function_GermDone ends it. The germ is due after the same 3 s, and neither callback relies
    // on the other having run first.
    sprayState = 2;
    sprayCan->applyPosition(designPoint(kSprayHintPoint));
    if (sprayCloud)
        sprayCloud->applyPosition(designPoint(kSprayingCloudPoint));
    runAction(
        kiln::sequence(kiln::delayTime(3.0f), kiln::callFunc([this] { Move_Germs_Create(); })));
    spraySoundId = audio()->playEffect("Spray.mp3", true);
    QELTimer::QELScheduleOnce(this, &Tongue_Cleaner_View::function_GermDone, 3.0f);
}

void Tongue_Cleaner_View::ShockAnimationStart() {
    // tongueLayer is left out, so it keeps its sway and bob, and function_ButtonChange has only
    // these two layers to reset.
    ShakeAction(faceLayer);
    ShakeAction(bodyLayer);
}

void Tongue_Cleaner_View::ShakeAction(kiln::Node* layer) {
    if (!layer)
        return;
    // The idle bob and any lean must end first, or they would move the layer against the jerks.
    layer->stopAllActions();
    // The jerks are absolute moves around the place where the layer stands now, so repeating them
    // does not make it drift. They go on until the layer's actions are stopped.
    const Vec2 home = layer->getPosition();
    std::vector<kiln::FiniteTimeAction*> jerks;
    jerks.reserve(kShakeOffsets.size());
    for (const Vec2& offset : kShakeOffsets)
        jerks.push_back(kiln::moveTo(0.01f, home + Vec2(offset.x * sx, offset.y * sy)));
    layer->runAction(kiln::repeatForever(kiln::Sequence::create(jerks)));
}

// ---- Touch ended ---------------------------------------------------------------------------

void Tongue_Cleaner_View::xtTouchesEnded(const kiln::TouchSet& touches, kiln::Event* /*event*/) {
    if (!touches.empty())
        touchPoint = touches.front()->getLocation();
    gazeOnTouchEnded();
    // The eyelids are null when the patient has no head. Stopping them here ends a blink that is
    // under way, the nervous one included.
    if (eyelidR)
        eyelidR->stopAllActions();
    if (eyelidL)
        eyelidL->stopAllActions();

    // The state stays 1 during the flight: flyToolHome only schedules function_ButtonChange, which
    // recognises the returning tool by that value. The same holds for the other three tools below.
    // A syringe already at work has state 2 and is left to its timer.
    if (injectionState == 1) {
        // Let go before it reached its spot.
        audio()->stopAllEffects();
        flyToolHome(syringe, kSyringeHome);
    }
    if (scraperHeld == 1) {
        // The nervous blink may have stopped on a half-closed lid, so the open lid is shown before
        // the calm blink, now every 2 s, takes over.
        resetEyelids();
        scheduleEyeAnimation(2.0f);
        hideHint();
        flyToolHome(scraper, kScraperHome);
    }
    if (shockHeld == 1) {
        // Undoes the flinch at once, while the shaking lasts until the wand is back and
        // function_ButtonChange stops it.
        function_CloseToNormal();
        audio()->stopAllEffects();
        hideHint();
        flyToolHome(shockWand, kWandHome);
    }
    if (sprayState == 1) {
        // Let go before it was aimed.
        hideHint();
        if (sprayCloud)
            sprayCloud->applyPosition(kCloudParking);
        sprayHint->applyPosition(kToolParking);
        flyToolHome(sprayCan, kCanHome);
    }
}

// ---- Return and endings --------------------------------------------------------------------

void Tongue_Cleaner_View::function_ButtonChange(float /*dt*/) {
    // Each block puts away a tool whose flag is still 1. A syringe or spray in state 2 is passed
    // over, because its own timer returns it.
    if (injectionState == 1) {
        injectionState = 0;
        syringe->applyPosition(kToolParking);
        injectionHint->stopAllActions();
        injectionHint->applyAction(kiln::fadeOut(1.0f));
        tipProbe->applyPosition(kToolParking);
        restoreToolButton(kInjectionTool);
    }
    if (shockHeld == 1) {
        function_ButtonEnabled();
        shockHeld = 0;
        const std::initializer_list<kiln::Node*> patient{bodyLayer, faceLayer};
        for (kiln::Node* layer : patient) {
            // The shaking repeats forever and has to be stopped here. It can stop in the middle of
            // a jerk, so the position is set back to the origin before the new bob, which starts
            // from wherever the layer stands.
            layer->stopAllActions();
            layer->setPosition(Vec2(0, 0));
        }
        // A second sway joins the first, which never stopped.
        tongueLayer->runAction(tongueSway());
        // The shaking ends; the patient bobs again, lower than before.
        for (kiln::Node* layer : patient)
            layer->runAction(kiln::repeatForever(kiln::jumpBy(3.0f, Vec2(0, 0), 3.0f * sy, 2)));
        shockWand->applyPosition(kToolParking);
        tipProbe->applyPosition(kToolParking);
        restoreToolButton(kShockTool);
    }
    if (sprayState == 1) {
        sprayState = 0;
        if (sprayCloud)
            sprayCloud->applyPosition(kCloudParking);
        sprayCan->applyPosition(kToolParking);
        tipProbe->applyPosition(kToolParking);
        restoreToolButton(kSprayTool);
    }
    if (scraperHeld == 1) {
        // The coating keeps the alpha it has reached, so the next pick goes on cleaning from
        // there.
        scraperHeld = 0;
        scraper->applyPosition(kToolParking);
        tipProbe->applyPosition(kToolParking);
        restoreToolButton(kScraperTool);
    }
}

void Tongue_Cleaner_View::function_InjectionDone(float /*dt*/) {
    if (injectionState != 2)
        return;
    // Opens the eyes that the flinch shut when the needle arrived.
    function_CloseToNormal();
    function_ButtonEnabled();
    burstStars(kInjectionStarsPoint);
    // Stops the sounds before the stars' sound starts; the other way round it would be cut off at
    // once.
    audio()->stopAllEffects();
    audio()->playEffect(kStarsSound);
    injectionState = 0;
    injectionHint->stopAllActions();
    injectionHint->applyAction(kiln::fadeOut(1.0f));
    syringe->applyPosition(kToolParking);
    tipProbe->applyPosition(kToolParking);
    restoreToolButton(kInjectionTool);
}

void Tongue_Cleaner_View::function_GermDone(float /*dt*/) {
    if (sprayState != 2)
        return;
    function_ButtonEnabled();
    sprayState = 0;
    // Ends the looping spray sound.
    audio()->stopAllEffects();
    if (sprayCloud)
        sprayCloud->applyPosition(kCloudParking);
    sprayHint->applyPosition(kToolParking);
    sprayCan->applyPosition(kToolParking);
    tipProbe->applyPosition(kToolParking);
    restoreToolButton(kSprayTool);
    // The spray closed only the right eye, so opening that one is enough and the full relax is not
    // needed.
    reopenEyeR();
}

Vec2 Tongue_Cleaner_View::randomGermPoint() const {
    // The two draws are separate statements so that their order is fixed; as arguments of one call
    // they could be evaluated in either order. The point lies in design x 0 to 767 and y 200 to
    // 700: a draw of 1000 gives column 232, and 0.5 gives height 450.
    const std::uint32_t a = kiln::Random::next32();
    const double u = kiln::Random::uniform01();
    const float column = static_cast<float>(a % 768u);
    const float height = static_cast<float>(200.0 + 500.0 * u);
    return Vec2(column * sx, height * sy);
}

void Tongue_Cleaner_View::Move_Germs_Create() {
    for (int alive : germAlive) {
        if (alive == 1)
            return;
    }
    // Gives 0, 1 or 2, an index into germs.
    const std::size_t i = kiln::Random::next32() % 3u;
    QELImage* germ = germs[i];
    // Ends what a former burst left running; the next two lines undo its hiding and its fade.
    germ->stopAllActions();
    germ->applyHidden(false);
    germ->applyAlpha(255);
    germ->applyPosition(designPoint(kGermStart));
    const Vec2 to = randomGermPoint();
    const float height = static_cast<float>(kiln::Random::next32() % 300u) * sy;
    // The scale has no duration, so the germ is at full size at once while it makes one hop of 1.5
    // s, up to 299 design points high.
    germ->applyAction(kiln::spawn(kiln::scaleTo(0.0f, sx, sy), kiln::jumpTo(1.5f, to, height, 1)));
    germAlive[i] = 1;
    // The hop of 1.5 s is over before the first wandering move at 2.0 s. Those moves also last 2.0
    // s, so after that the germ hardly pauses.
    QELTimer::QELSchedule(this, &Tongue_Cleaner_View::Germs_Move_Random, 2.0f);
}

void Tongue_Cleaner_View::Germs_Move_Random(float /*dt*/) {
    for (std::size_t i = 0; i < kGerms; ++i) {
        if (germAlive[i] != 1)
            continue;
        // Timer and move have the same length, so the old move may still be in its last frame;
        // stopping it keeps two moves from pulling at the germ.
        germs[i]->stopAllActions();
        germs[i]->applyAction(kiln::moveTo(2.0f, randomGermPoint()));
    }
}

void Tongue_Cleaner_View::onExit() {
    // These two loops are started with playEffect and not with playOwnLoop, so the base class does
    // not know them and they are stopped here. An id of 0 means there is nothing to stop.
    for (unsigned* id : {&shockSoundId, &spraySoundId}) {
        if (*id != 0)
            audio()->stopEffect(*id);
        *id = 0;
    }
    PatientScene::onExit();
}
