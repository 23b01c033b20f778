/*
 * Runs a tongue treatment in which the player picks one of four tools from a tray, drags it to the
 * mouth and sees the patient react. defineTools() fills the tray, the build methods make the
 * sprites and defineHands() ties each tool to a work and a release step, so they have to run in
 * that order. A pick lays the tool at its home place, and the work step takes effect when tipProbe
 * overlaps its goal. The injection and the spray end by timer, and the spray also lets out a germ
 * that wanders until it is tapped.
 */
#include "Tongue_Cleaner_View.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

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

// Where the germs wait before they first come out (design point).
constexpr Vec2 kGermWaiting{1300, 24600};
// Screen point where the blast waits before its first burst.
constexpr Vec2 kBlastWaiting{10000, 10000};
// Screen point where the spray cloud waits before its first use, and where it is put away.
constexpr Vec2 kCloudWaiting{100000, 100000};
constexpr Vec2 kCloudParking{10000, 100000};

const char* const kStarsBurst = "starsExplosion1.plist";
const char* const kStarsSound = "Particle.mp3";
// Z-order of the stars over everything on the scene layer, and of the blast on faceLayer.
constexpr int kStarsZ = 500;
constexpr int kBlastZ = 40;

}  // namespace

void Tongue_Cleaner_View::defineTools() {
    rig.style.gazeRadiusBegan = {10.0f, 10.0f, 5.0f, 8.0f};
    rig.style.gazeRadiusMoved = {8.0f, 8.0f, 5.0f, 10.0f};
    rig.style.char2EyeInnerRX = 483.0f;
    returnTiming = {0.75f, 0.25f, 350.0f, true};
    sceneId = SceneId::TongueCleaning;
    // The scene starts its tool loops itself; function_PlayEffects has none to start.
    loops.sounds.clear();

    // The held flags are the scene's own states (2: the injection or the spray is under way,
    // and ends by itself); the tools' nodes are parked on their return once they are made.
    tray.tools.resize(4);
    // Each entry is filled at its own index, so the four constants must be distinct and below 4.
    // makeTool() is given the address of the state variable, so these variables must live as long
    // as the tray.
    tray.tools[kScraperTool] = ToolTray::makeTool(
        "ToungeClener_btn.png", "Tongue_CleanHint.png", 225.0f,
        [this](kiln::Ref* sender) { function_TongueCleaner(sender); }, &scraperHeld);
    // The hint name is empty because the injection shows its own sprite, injectionHint; the spray
    // does the same with sprayHint.
    tray.tools[kInjectionTool] = ToolTray::makeTool(
        "Injection_btn.png", "", 345.0f, [this](kiln::Ref* sender) { function_Injection(sender); },
        &injectionState);
    tray.tools[kShockTool] = ToolTray::makeTool(
        "shock_btn.png", "Shock_Hint.png", 465.0f,
        [this](kiln::Ref* sender) { function_Shock(sender); }, &shockHeld);
    tray.tools[kSprayTool] = ToolTray::makeTool(
        "bugkiller_btn.png", "", 584.0f, [this](kiln::Ref* sender) { function_GermKiller(sender); },
        &sprayState);
}

void Tongue_Cleaner_View::defineScene() {
    screenName = "Tuvrina_Tongue_Cleaner_View";
    usesTongueLayer = true;
    sadPending = 1;
    defineTools();
}

void Tongue_Cleaner_View::buildMouthParts() {
    buildMouth();
}

void Tongue_Cleaner_View::buildOverMouth() {
    buildTongue();
}

void Tongue_Cleaner_View::buildSceneParts() {
    buildToolSprites();
    navigation.buildNext(this, space, Vec2(space.sx, 0.8f * space.sy),
                         [this](kiln::Ref* sender) { Next_Action(sender); });
}

// ---- Set-up --------------------------------------------------------------------------------

void Tongue_Cleaner_View::buildMouth() {
    rig.buildOpenMouthBack();
    rig.buildOpenMouthFront();

    // The throat is set one point left of where the flinch and the relax put it, so after the
    // first flinch it stands at x 387.
    rig.addOpenMouthParts(PatientRig::kLipsPoint);
}

void Tongue_Cleaner_View::buildTongue() {
    rig.addTongue();
    // Being on the tongue layer, the coating moves along with the tongue.
    coating =
        space.image(rig.tongueLayer, "ToungeClener_Mask.png", kCoatingPoint.x, kCoatingPoint.y);
    // scrapeCoating() counts down from this value and relies on it being a multiple of its step.
    coating->applyAlpha(255);
}

void Tongue_Cleaner_View::startMotion() {
    rig.tongueLayer->runAction(PatientRig::tongueSway());
    // A jump by (0, 0) lands where it started, so the bobbing repeats without drift: two hops of
    // 5·sy in 3 s.
    rig.tongueLayer->runAction(
        kiln::repeatForever(kiln::jumpBy(3.0f, Vec2(0, 0), 5.0f * space.sy, 2)));
    rig.startIdleMotion();
}

// Needs the tray entries from defineTools() and the rig's faceLayer. The sprites are made once and
// left at their waiting places; a pick just moves them in.
void Tongue_Cleaner_View::buildToolSprites() {
    // The two dots stay hidden and serve as hit areas: tipProbe marks the working tip of the held
    // tool and targetProbe the spot to reach, so a hit is judged by the tip and not by the whole
    // tool image.
    tipProbe = space.image(this, "black_dot5.png", 0, 0);
    tipProbe->applyPosition(kToolParking);
    tipProbe->applyHidden(true);
    targetProbe = space.image(this, "black_dot5.png", 0, 0);
    targetProbe->applyPosition(kToolParking);
    targetProbe->applyHidden(true);

    scraper = space.image(this, "Move_ToungeClener.png", 0, 0);
    scraper->applyPosition(kToolParking);
    injectionHint = space.image(this, "Hint_Injection.png", 0, 0);
    injectionHint->applyPosition(kToolParking);
    injectionHint->applyRotation(130.0f);
    syringe = space.image(this, "Injection1_Animation.png", 0, 0);
    syringe->applyPosition(kToolParking);
    syringe->applyRotation(130.0f);
    shockWand = space.image(this, "shock1.png", 0, 0);
    shockWand->applyPosition(kToolParking);
    // The two-frame flicker is started here, while the wand is still parked, so function_Shock()
    // has no animation to start.
    shockWand->applyAction(
        kiln::repeatForever(DesignSpace::frameAnimation(0.1f, {"shock1.png", "shock2.png"})));

    // The result can be null, hence the test before each later use of the cloud.
    sprayCloud = QELParticle::particleAdd(this, "Germs_Spray_Particals.plist", kCloudWaiting.x,
                                          kCloudWaiting.y);
    sprayHint = space.image(this, "Hint_BugKiller.png", 0, 0);
    sprayHint->applyPosition(kToolParking);
    sprayCan = space.image(this, "bugkiller.png", 0, 0);
    sprayCan->applyPosition(kToolParking);

    hint.build(this, space, "Tongue_CleanHint.png");

    for (std::size_t i = 0; i < kGerms; ++i) {
        QELImage* germ = space.image(this, numbered("Move_Germs%d.png", static_cast<int>(i + 1)),
                                     kGermWaiting.x, kGermWaiting.y);
        // Scale 0 keeps a germ out of sight until Move_Germs_Create() brings it to full size.
        germ->setScale(0.0f, 0.0f);
        germs[i] = germ;
    }
    blast = space.image(rig.faceLayer, "playarea_gems_blast_1.png", 0, 0, kBlastZ);
    blast->applyPosition(kBlastWaiting);
    blast->applyScale(space.s);

    // These lists hold the node pointers themselves, so they can be filled no earlier than here,
    // after the sprites exist.
    tray.tools[kScraperTool].parkOnReturn = {scraper, tipProbe};
    tray.tools[kInjectionTool].parkOnReturn = {syringe, tipProbe};
    // The syringe's hint is faded instead of parked; function_Injection() restores its alpha at
    // the next pick.
    tray.tools[kInjectionTool].onReturn = [this] {
        injectionHint->stopAllActions();
        injectionHint->applyAction(kiln::fadeOut(1.0f));
    };
    tray.tools[kShockTool].parkOnReturn = {shockWand, tipProbe};
    // The shake repeats without end, so it is the wand's return that stops it.
    tray.tools[kShockTool].onReturn = [this] { endShock(); };
    tray.tools[kSprayTool].parkOnReturn = {sprayCan, tipProbe};
    tray.tools[kSprayTool].onReturn = [this] {
        if (sprayCloud)
            sprayCloud->applyPosition(kCloudParking);
    };
    defineHands();
}

// The four tools share one tipProbe and differ in its offset. The work steps run while a tool is
// dragged, the release steps when it is let go.
void Tongue_Cleaner_View::defineHands() {
    PatientTool& scraperTool = tray.tools[kScraperTool];
    scraperTool.sprite = scraper;
    scraperTool.home = kScraperHome;
    scraperTool.probe = tipProbe;
    scraperTool.probeOffset = Vec2(-50, 100);
    scraperTool.work = [this] { scrapeCoating(); };
    // The pick unscheduled the eye animation; here it is taken up again.
    scraperTool.release = [this] {
        rig.resetEyelids();
        scheduleEyeAnimation(2.0f);
    };

    // The syringe and the spray can are taken again only once their task is over (state 0).
    PatientTool& injection = tray.tools[kInjectionTool];
    injection.sprite = syringe;
    injection.home = kSyringeHome;
    injection.probe = tipProbe;
    injection.probeOffset = Vec2(125, -110);
    // inject() sets the state to 2 and leaves the syringe at its spot for the animation. Refusing
    // a grab keeps the finger from pulling it away meanwhile.
    injection.allowGrab = [this] { return injectionState == 0; };
    injection.work = [this] { inject(); };
    // Let go before it reached its spot; it shows no hint.
    injection.release = [] { audio()->stopAllEffects(); };
    injection.hideHintOnRelease = false;

    PatientTool& shock = tray.tools[kShockTool];
    shock.sprite = shockWand;
    shock.home = kWandHome;
    shock.probe = tipProbe;
    shock.probeOffset = Vec2(0, 100);
    shock.work = [this] { shockTongue(); };
    // This also ends the electric sound that function_Shock() started at the pick.
    shock.release = [this] {
        function_CloseToNormal();
        audio()->stopAllEffects();
    };

    PatientTool& spray = tray.tools[kSprayTool];
    spray.sprite = sprayCan;
    spray.home = kCanHome;
    spray.probe = tipProbe;
    spray.probeOffset = Vec2(0, 135);
    spray.allowGrab = [this] { return sprayState == 0; };
    spray.work = [this] { sprayGerms(); };
    // Let go before it was aimed.
    spray.release = [this] {
        // While the can is carried the cloud follows the finger through sprayGerms(), so it has to
        // be put away here too.
        if (sprayCloud)
            sprayCloud->applyPosition(kCloudParking);
        sprayHint->applyPosition(kToolParking);
    };

    // The syringe is let go first.
    hands.releaseOrder = {kInjectionTool, kScraperTool, kShockTool, kSprayTool};
}

// ---- Picks ---------------------------------------------------------------------------------

void Tongue_Cleaner_View::function_TongueCleaner(kiln::Ref* /*sender*/) {
    // Arms the sad sound again, so it plays once per pick, at the first contact with the coating.
    // The coating itself is not restored, so a second pick carries on from the alpha already
    // reached.
    sadPending = 1;
    function_ButtonDisabled();
    scraperHeld = 1;
    audio()->playEffect(kClickSound);
    unscheduleEyeAnimation();
    function_EyeBlink();
    tray.wobbleButton(kScraperTool);
    DesignSpace::jelly(scraper);
    hint.show(tray.tools[kScraperTool].hintImage);
    scraper->applyPosition(space.point(kScraperHome));
    tray.blankButton(kScraperTool);
}

void Tongue_Cleaner_View::function_Injection(kiln::Ref* /*sender*/) {
    audio()->playEffect(kClickSound);
    function_ButtonDisabled();
    // State 0 is what allowGrab asks for, so the syringe can be taken from here until inject()
    // sets 2.
    injectionState = 0;
    // An earlier injection may have left a later animation frame on the sprite.
    syringe->imageChange("Injection1_Animation.png");
    tray.wobbleButton(kInjectionTool);
    DesignSpace::jelly(syringe);
    // Undoes the fade that ended the previous injection.
    injectionHint->applyAlpha(255);
    syringe->applyPosition(space.point(kSyringeHome));
    injectionHint->applyPosition(space.point(kInjectionHintPoint));
    // The injection and the spray share targetProbe, so each of these picks must move it to its
    // own goal.
    targetProbe->applyPosition(space.point(kInjectionTarget));
    tray.blankButton(kInjectionTool);
}

void Tongue_Cleaner_View::function_Shock(kiln::Ref* /*sender*/) {
    function_ButtonDisabled();
    shockHeld = 1;
    // Allows one shock per pick; shockTongue() sets the flag at the first contact.
    shockFired = 0;
    audio()->playEffect(kClickSound);
    // The sound begins with the pick, before the wand touches the tongue.
    shockSoundId = loops.playOwn("Electricity_Shock.mp3");
    tray.wobbleButton(kShockTool);
    hint.show(tray.tools[kShockTool].hintImage);
    shockWand->applyPosition(space.point(kWandHome));
    tray.blankButton(kShockTool);
}

void Tongue_Cleaner_View::function_GermKiller(kiln::Ref* /*sender*/) {
    audio()->playEffect(kClickSound);
    function_ButtonDisabled();
    sprayState = 0;
    tray.wobbleButton(kSprayTool);
    DesignSpace::jelly(sprayCan);
    sprayCan->applyPosition(space.point(kCanHome));
    sprayHint->applyPosition(space.point(kSprayHintPoint));
    targetProbe->applyPosition(space.point(kSprayTarget));
    tray.blankButton(kSprayTool);
}

// ---- Touch began ---------------------------------------------------------------------------

void Tongue_Cleaner_View::xtTouchesBegan(const kiln::TouchSet& touches, kiln::Event* /*event*/) {
    gazeOnTouchBegan(touches);
    if (touches.empty())
        return;

    // Grabbing does not end the handler: the same touch can take a tool and burst a germ lying
    // under it.
    hands.grab(touchPoint);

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

// The argument is a plain int used as an index into the tints and the germs, so a number outside 0
// to kGerms - 1 is ignored.
void Tongue_Cleaner_View::BlastAnimation(int germ) {
    if (germ < 0 || germ >= static_cast<int>(kGerms))
        return;
    const auto i = static_cast<std::size_t>(germ);
    blast->setColor(kGermTints[i]);
    germs[i]->applyAction(kiln::fadeOut(0.2f));
    // The burst appears under the finger, not at the germ's centre.
    blast->applyPosition(touchPoint);
    std::vector<std::string> frames;
    for (int n = 1; n <= 5; ++n)
        frames.push_back(numbered("playarea_gems_blast_%d.png", n));
    blast->applyAction(DesignSpace::frameAnimation(0.1f, frames));
}

// ---- Touch moved (PatientScene's dispatch: the hands' work below) --------------------------

void Tongue_Cleaner_View::burstStars(Vec2 at) {
    // The argument is a design point and becomes a screen point here. The particle is created
    // without a parent so that addChild() can give it kStarsZ; if creation yields null, the stars
    // are left out and the caller carries on.
    const Vec2 point = space.point(at);
    if (QELParticle* stars = QELParticle::particleAdd(nullptr, kStarsBurst, point.x, point.y)) {
        stars->setScale(space.sx, space.sy);
        addChild(stars, kStarsZ);
    }
}

// Runs while the scraper is dragged, and each call takes 5 off the alpha if the tip lies on the
// coating. From 255 that makes 51 calls: 250 after the first, 5 after the fiftieth, then 0, where
// the stars burst.
void Tongue_Cleaner_View::scrapeCoating() {
    if (!overlaps(tipProbe, coating))
        return;
    if (sadPending == 1) {
        sadPending = 0;
        audio()->playEffect("Sad_Clean_Girl_Boy.mp3");
    }
    if (coating->fetchAlpha() > 1.0f) {
        coating->applyAlpha(coating->fetchAlpha() - 5.0f);
        // The exact comparison works because 255 is a multiple of 5 and such small whole numbers
        // are exact in float. Another start value or step could miss 0 and lose the stars. At 0
        // later calls take the else branch, so the burst comes once.
        if (coating->fetchAlpha() == 0.0f) {
            burstStars(kCoatingStarsPoint);
            audio()->playEffect(kStarsSound);
        }
    } else {
        coating->applyAlpha(0.0f);
    }
}

// Nothing happens until the tip meets targetProbe. Then the syringe snaps to the hint's place and
// the rest runs by itself, without the finger.
void Tongue_Cleaner_View::inject() {
    if (!overlaps(tipProbe, targetProbe))
        return;
    function_EyeClose();
    injectionHint->applyPosition(kToolParking);
    injectionState = 2;
    syringe->applyPosition(space.point(kInjectionHintPoint));
    audio()->playEffect("ouch_sound.mp3");
    std::vector<std::string> frames;
    for (int n = 1; n <= 10; ++n)
        frames.push_back(numbered("Injection%d_Animation.png", n));
    // Ten frames of 0.3 s take 3.0 s. The ending is timed at 3.2 s, so the animation is complete
    // before the syringe is parked.
    syringe->applyAction(DesignSpace::frameAnimation(0.3f, frames));
    QELTimer::QELScheduleOnce(this, &Tongue_Cleaner_View::function_InjectionDone, 3.2f);
}

void Tongue_Cleaner_View::shockTongue() {
    // The flag keeps later moves over the tongue from restarting the shake. A restart would shift
    // it, because ShakeAction() takes the layer's current position as home, and in mid-shake that
    // already contains an offset.
    if (overlaps(tipProbe, rig.tongue) && shockFired == 0) {
        function_EyeClose();
        shockFired = 1;
        ShockAnimationStart();
    }
}

void Tongue_Cleaner_View::sprayGerms() {
    // The cloud rides 140·sy above the finger from the first move on, before the target is
    // reached.
    if (sprayCloud)
        sprayCloud->applyPosition(touchPoint + Vec2(0.0f, 140.0f * space.sy));
    if (!overlaps(tipProbe, targetProbe))
        return;
    function_EyeCloseR();
    sprayState = 2;
    // The can snaps to the hint's place and, with the state at 2, cannot be grabbed until the
    // spraying is over.
    sprayCan->applyPosition(space.point(kSprayHintPoint));
    if (sprayCloud)
        sprayCloud->applyPosition(space.point(kSprayingCloudPoint));
    // This action and the timer below are both due after 3 s. Their order does not matter: one
    // handles the germs, the other the spray's own state, sprites and sound.
    runAction(
        kiln::sequence(kiln::delayTime(3.0f), kiln::callFunc([this] { Move_Germs_Create(); })));
    spraySoundId = loops.playOwn("Spray.mp3");
    QELTimer::QELScheduleOnce(this, &Tongue_Cleaner_View::function_GermDone, 3.0f);
}

// The tongue layer is left out of the shake and keeps its own motion.
void Tongue_Cleaner_View::ShockAnimationStart() {
    ShakeAction(rig.faceLayer);
    ShakeAction(rig.bodyLayer);
}

void Tongue_Cleaner_View::ShakeAction(kiln::Node* layer) {
    if (!layer)
        return;
    // The bobbing moves the same position as the jerks and would fight them, so it is stopped;
    // endShock() starts a new one.
    layer->stopAllActions();
    // Home is wherever the layer stands, even in mid-bob, so the shake may be centred slightly off
    // (0, 0) until endShock() resets the position.
    const Vec2 home = layer->getPosition();
    std::vector<kiln::FiniteTimeAction*> jerks;
    jerks.reserve(kShakeOffsets.size());
    // Each target is home plus an offset, not a step from the last jerk, so nothing adds up over
    // the loops. With sx = 2 an x offset of 3 puts the layer at home.x + 6.
    for (const Vec2& offset : kShakeOffsets)
        jerks.push_back(kiln::moveTo(0.01f, home + Vec2(offset.x * space.sx, offset.y * space.sy)));
    layer->runAction(kiln::repeatForever(kiln::Sequence::create(jerks)));
}

// ---- Touch ended ---------------------------------------------------------------------------

void Tongue_Cleaner_View::xtTouchesEnded(const kiln::TouchSet& touches, kiln::Event* /*event*/) {
    // An empty set leaves the last touchPoint in place, and the tools are still released below.
    if (!touches.empty())
        touchPoint = touches.front()->getLocation();
    rig.gazeEnded();
    if (rig.eyelidR)
        rig.eyelidR->stopAllActions();
    if (rig.eyelidL)
        rig.eyelidL->stopAllActions();

    // Comes after the eyelids were stopped, because the scraper's release step resets them.
    releaseTools();
}

// ---- Return and endings --------------------------------------------------------------------

void Tongue_Cleaner_View::endShock() {
    const std::initializer_list<kiln::Node*> patient{rig.bodyLayer, rig.faceLayer};
    for (kiln::Node* layer : patient) {
        layer->stopAllActions();
        // Drops whatever offset the last jerk or hop left; otherwise the new bobbing would repeat
        // around the wrong place.
        layer->setPosition(Vec2(0, 0));
    }
    // A second sway joins the first, which never stopped.
    rig.tongueLayer->runAction(PatientRig::tongueSway());
    // The shaking ends; the patient bobs again, lower than before.
    for (kiln::Node* layer : patient)
        layer->runAction(kiln::repeatForever(kiln::jumpBy(3.0f, Vec2(0, 0), 3.0f * space.sy, 2)));
}

void Tongue_Cleaner_View::function_InjectionDone(float /*dt*/) {
    // The timer may fire after the state has changed. With anything but 2 the ending is skipped,
    // and since it leaves 0 behind it cannot run twice for one injection.
    if (injectionState != 2)
        return;
    function_CloseToNormal();
    function_ButtonEnabled();
    burstStars(kInjectionStarsPoint);
    // Has to come before the stars' sound, which it would otherwise silence as well.
    audio()->stopAllEffects();
    audio()->playEffect(kStarsSound);
    injectionState = 0;
    injectionHint->stopAllActions();
    injectionHint->applyAction(kiln::fadeOut(1.0f));
    // The injection ends by itself, with no return by the player, so the syringe is parked and its
    // button restored here.
    syringe->applyPosition(kToolParking);
    tipProbe->applyPosition(kToolParking);
    restoreToolButton(kInjectionTool);
}

// Ends the spraying as function_InjectionDone() ends the injection, but without stars: state 2 is
// required, and 0 makes the can free to be grabbed again.
void Tongue_Cleaner_View::function_GermDone(float /*dt*/) {
    if (sprayState != 2)
        return;
    function_ButtonEnabled();
    sprayState = 0;
    // Ends the spray sound started in sprayGerms().
    audio()->stopAllEffects();
    if (sprayCloud)
        sprayCloud->applyPosition(kCloudParking);
    sprayHint->applyPosition(kToolParking);
    sprayCan->applyPosition(kToolParking);
    tipProbe->applyPosition(kToolParking);
    restoreToolButton(kSprayTool);
    // sprayGerms() closed the eye with function_EyeCloseR(), so this one call undoes it.
    rig.reopenEyeR();
}

// Picks x from 0 to 767 and y from 200 to 700 in design units, then scales them to the screen. A
// draw of 1000 with u = 0.5 gives 1000 % 768 = 232 and 200 + 250 = 450; with sx = sy = 2 the point
// is (464, 900).
Vec2 Tongue_Cleaner_View::randomGermPoint() const {
    // Two statements fix the order of the draws; as arguments of one call their order would be
    // unspecified.
    const std::uint32_t a = kiln::Random::next32();
    const double u = kiln::Random::uniform01();
    const float column = static_cast<float>(a % 768u);
    const float height = static_cast<float>(200.0 + 500.0 * u);
    return Vec2(column * space.sx, height * space.sy);
}

// Lets one germ out after a spraying and does nothing while another is alive, so repeated
// sprayings do not pile germs up.
void Tongue_Cleaner_View::Move_Germs_Create() {
    for (int alive : germAlive) {
        if (alive == 1)
            return;
    }
    // The result indexes germs, so the 3 must agree with kGerms.
    const std::size_t i = kiln::Random::next32() % 3u;
    QELImage* germ = germs[i];
    // Clears a fade or a move left from the germ's last outing. Hiding and alpha are undone as
    // well, since a burst leaves the germ hidden and faded.
    germ->stopAllActions();
    germ->applyHidden(false);
    germ->applyAlpha(255);
    germ->applyPosition(space.point(kGermStart));
    const Vec2 to = randomGermPoint();
    const float height = static_cast<float>(kiln::Random::next32() % 300u) * space.sy;
    // The zero-length scaling brings the germ to full size at once while the jump runs for 1.5 s.
    // The arc's height is 0 to 299 times sy.
    germ->applyAction(
        kiln::spawn(kiln::scaleTo(0.0f, space.sx, space.sy), kiln::jumpTo(1.5f, to, height, 1)));
    germAlive[i] = 1;
    // The first tick comes after 2 s, when the 1.5 s jump is over, so the jump is not cut short.
    QELTimer::QELSchedule(this, &Tongue_Cleaner_View::Germs_Move_Random, 2.0f);
}

void Tongue_Cleaner_View::Germs_Move_Random(float /*dt*/) {
    for (std::size_t i = 0; i < kGerms; ++i) {
        if (germAlive[i] != 1)
            continue;
        // A move lasts 2 s, the same as the timer's interval, so a germ wanders on with hardly a
        // pause. Stopping first keeps a move that has not quite ended from pulling against the new
        // one.
        germs[i]->stopAllActions();
        germs[i]->applyAction(kiln::moveTo(2.0f, randomGermPoint()));
    }
}
