/*
 * Lets the player drag forks out of a tongue and tap germs on it, using sprites on the scene's
 * tongue layer. The build methods make the sprites and must run before anything else touches them,
 * since the arrays start out null. touchBegan() blasts a germ or takes a fork, pull() turns the
 * finger's distance into a stretch until the fork comes out, and release() sends the fork back or
 * throws it off. forkState, pullPhase and pullIndex carry a drag from one of these calls to the
 * next, and pullPhase must return to 0 before another fork can be taken.
 */
#include "TongueForks.h"

#include <string>
#include <vector>

#include "DesignSpace.h"
#include "QELImage.h"
#include "QELLayer.h"
#include "Tongue_View.h"
#include "actions/Actions.h"
#include "audio/AudioEngine.h"
#include "base/Random.h"

using kiln::Vec2;

namespace {

// Where the forks, the germs and the blast wait before they are placed (screen points).
constexpr Vec2 kForkWaiting{100000, 1000000};
constexpr Vec2 kForkParked{10000, 10000};
constexpr Vec2 kGermWaiting{100000, 100000};
constexpr Vec2 kBlastWaiting{10000, 100000};
constexpr Vec2 kBlastParked{10000, 10000};

// The germs' frames, frame time, sway (0: none) and blast tint.
struct GermLook {
    const char* frameFormat;
    int frames;
    float frameTime;
    float sway;
    kiln::Color3B blastTint;
};
// The index is the germ's own: the same i picks its node in germs, its place in kGermPoints and
// its row here. The last germ has no sway because buildGerms() turns it by 90 degrees, and a sway
// would rotate it to an absolute angle near 0.
constexpr GermLook kGermLooks[TongueForks::kGerms] = {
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
// Bounds must rise, as stretchFork() takes the first row whose bound exceeds the distance. With s
// = 2 a pull of 50 fails 2, 20 and 40 and stops at 60, so the skin gets 1.0 · 2 = 2 and the fork
// 1.2 · 2 = 2.4. The first row with a skin scale past kComeOutSkinY is that of bound 70, so a fork
// comes out from a pull of 60·s.
constexpr StretchRow kStretchLadder[] = {
    {1, 0.7f, 1.05f}, {10, 0.8f, 1.1f},  {20, 0.9f, 1.15f}, {30, 1.0f, 1.2f},   {40, 1.1f, 1.25f},
    {50, 1.2f, 1.3f}, {60, 1.3f, 1.35f}, {70, 1.35f, 1.4f}, {80, 1.35f, 1.45f},
};
// Beyond this many s the fork is out at once.
constexpr float kTearDistance = 90.0f;
// The skin's Y scale (·s) beyond which the fork comes out.
constexpr float kComeOutSkinY = 1.3f;

}  // namespace

TongueForks::TongueForks(Tongue_View& scene) : m_scene(scene) {}

void TongueForks::buildForks() {
    for (std::size_t i = 0; i < kForks; ++i) {
        QELImage* skin =
            m_scene.space.image(m_scene.rig.tongueLayer, "playarea_fork_skin.png", 0, 0);
        skin->applyPosition(kForkWaiting);
        skin->applyScale(m_scene.space.s);
        // A Y anchor of 0 makes a stretch grow from the image's edge instead of from its middle.
        skin->applyAnchorPoint(0.6f, 0.0f);
        // This replaces the even scale set above. springBackFork() returns the skin to these same
        // two factors, so change them together.
        skin->setScale(0.8f * m_scene.space.s, 0.6f * m_scene.space.s);
        forkSkins[i] = skin;
        QELImage* fork = m_scene.space.image(m_scene.rig.tongueLayer, "playarea_fork.png", 0, 0);
        fork->applyPosition(kForkWaiting);
        // This second position wins; a fork without an entry in kForkPoints stays here.
        fork->applyPosition(kForkParked);
        fork->applyScale(m_scene.space.s);
        fork->applyAnchorPoint(0.6f, 0.0f);
        forks[i] = fork;
    }
    // The number of fork points sets the bound. It may not exceed kForks, and kForkSkinPoints
    // needs an entry for each of them.
    for (std::size_t i = 0; i < Tongue_View::kForkPoints.size(); ++i) {
        forkSkins[i]->applyPosition(m_scene.space.point(Tongue_View::kForkSkinPoints[i]));
        forks[i]->applyPosition(m_scene.space.point(Tongue_View::kForkPoints[i]));
    }
}

void TongueForks::buildGerms() {
    for (std::size_t i = 0; i < kGerms; ++i) {
        QELImage* germ = m_scene.space.image(
            m_scene.rig.tongueLayer, Tongue_View::numbered(kGermLooks[i].frameFormat, 1), 0, 0);
        germ->applyPosition(kGermWaiting);
        germ->applyScale(m_scene.space.s);
        germ->applyPosition(m_scene.space.point(Tongue_View::kGermPoints[i]));
        germs[i] = germ;
    }
    germs[2]->applyRotation(90.0f);
    blastSprite = m_scene.space.image(m_scene.rig.tongueLayer, "playarea_gems_blast_1.png", 0, 0);
    blastSprite->applyPosition(kBlastWaiting);
    blastSprite->applyScale(m_scene.space.s);
    germSoundId = m_scene.loops.playOwn("GermsMove.mp3");
}

// The frames, the sway and the pulse are separate endless actions on the same node, so none waits
// for another: the sway takes 4 s per cycle, the pulse 1 s.
void TongueForks::animateGerms() {
    for (std::size_t i = 0; i < kGerms; ++i) {
        const GermLook& look = kGermLooks[i];
        std::vector<std::string> frames;
        for (int n = 1; n <= look.frames; ++n)
            frames.push_back(Tongue_View::numbered(look.frameFormat, n));
        germs[i]->applyAction(
            kiln::repeatForever(DesignSpace::frameAnimation(look.frameTime, frames)));
        if (look.sway > 0.0f) {
            germs[i]->applyAction(kiln::repeatForever(
                kiln::sequence(kiln::rotateTo(2.0f, look.sway), kiln::rotateTo(2.0f, -look.sway))));
        }
        // With sx, sy and s all 1 the germ grows to 1.2 and returns to 1.0. Adding a share of s
        // gives both axes the same growth even where sx and sy differ.
        germs[i]->applyAction(kiln::repeatForever(
            kiln::sequence(kiln::scaleTo(0.5f, m_scene.space.sx + 0.2f * m_scene.space.s,
                                         m_scene.space.sy + 0.2f * m_scene.space.s),
                           kiln::scaleTo(0.5f, m_scene.space.sx, m_scene.space.sy))));
    }
}

// Germs are tested before forks, so where both lie under the finger the germ wins and no fork is
// taken. Taking a fork still returns false; forkDragActive tells that one is held.
bool TongueForks::touchBegan() {
    for (std::size_t i = 0; i < kGerms; ++i) {
        // A blasted germ keeps its node and place, so without the state test its spot would go on
        // catching taps.
        if (germState[i] != 0 || !Tongue_View::contains(germs[i], m_scene.touchPoint))
            continue;
        m_scene.function_EyeCloseR();
        // The burst of an earlier germ may still be playing; it is stopped so that its frames do
        // not mix with the new ones.
        blastSprite->stopAllActions();
        blastSprite->applyPosition(kBlastParked);
        germState[i] = 2;
        blast(i);
        SceneKit::audio()->stopAllEffects();
        // This has to follow blast(), which stops all effects and would cut the sound off.
        SceneKit::audio()->playEffect("GermsMoveKill.mp3");
        return true;
    }

    for (std::size_t j = 0; j < kForks; ++j) {
        // A thrown fork is gone for good, even while it is still falling across the screen.
        if (pullPhase != 0 || forkState[j] == 3 ||
            !Tongue_View::contains(forks[j], m_scene.touchPoint))
            continue;
        ouchState = 1;
        // 500 lifts the held fork over its neighbours; springBackFork() and throwAway() put it
        // back to 10.
        m_scene.rig.tongueLayer->reorderChild(forks[j], 500);
        forkState[j] = 1;
        // Raising pullPhase makes the loop pass over the remaining forks, so of two overlapping
        // forks the one with the lower index is taken.
        pullPhase = 1;
        pullIndex = j;
        // Measuring from the touch rather than from the fork lets a pull start at distance 0
        // wherever the fork was seized.
        forkGrabPoint[j] = m_scene.touchPoint;
        forkDragActive = true;
    }

    return false;
}

// The germs share a single blast sprite, so the tint is set anew for each burst. Five frames of
// 0.1 s last 0.5 s, longer than the germ's 0.2 s fade.
void TongueForks::blast(std::size_t i) {
    SceneKit::audio()->stopAllEffects();
    blastSprite->setColor(kGermLooks[i].blastTint);
    germBlasted[i] = 1;
    germState[i] = 3;
    blastSprite->applyPosition(germs[i]);
    // The germ stays where it is, invisible, still crawling.
    germs[i]->applyAction(kiln::fadeOut(0.2f));
    std::vector<std::string> frames;
    for (int n = 1; n <= 5; ++n)
        frames.push_back(Tongue_View::numbered("playarea_gems_blast_%d.png", n));
    blastSprite->applyAction(DesignSpace::frameAnimation(0.1f, frames));
}

// Runs on each pulling move; repeating it just sets the same images and places again. The six
// hidden parts are used without a null check, so they must exist whenever both closed eyes do.
void TongueForks::shutEyesForPull() {
    if (!m_scene.rig.eyeClosedR || !m_scene.rig.eyeClosedL)
        return;
    const std::string closed = m_scene.rig.patientImage("char%d_eye_close2_R.png");
    m_scene.rig.eyeClosedR->imageChange(closed);
    m_scene.rig.eyeClosedL->imageChange(closed);
    for (QELImage* part : {m_scene.rig.pupilR, m_scene.rig.pupilL, m_scene.rig.eyeInnerR,
                           m_scene.rig.eyeInnerL, m_scene.rig.eyelidR, m_scene.rig.eyelidL})
        part->applyHidden(true);
    m_scene.rig.eyeClosedR->applyPosition(m_scene.space.point(PatientRig::kEyeClosedRPoint));
    m_scene.rig.eyeClosedL->applyPosition(m_scene.space.point(PatientRig::kEyeClosedLPoint));
}

void TongueForks::stretchFork(std::size_t k, int d) {
    QELImage* skin = forkSkins[k];
    QELImage* fork = forks[k];
    const float distance = static_cast<float>(d);
    if (distance > kTearDistance * m_scene.space.s) {
        skin->stopAllActions();
        fork->stopAllActions();
        // 1.31 lies just above kComeOutSkinY, so the test in pull() passes right after this.
        skin->setScale(m_scene.space.sx, 1.31f * m_scene.space.s);
        fork->applyScaleY(1.5f * m_scene.space.s);
        return;
    }
    for (const StretchRow& row : kStretchLadder) {
        if (distance < row.bound * m_scene.space.s) {
            skin->setScale(m_scene.space.sx, row.skinY * m_scene.space.s);
            fork->setScale(m_scene.space.sx, row.forkY * m_scene.space.s);
            return;
        }
    }
    // Between the last row and the tear distance both keep their stretch.
}

// The two blocks are successive steps, not alternatives: when the first one frees the fork it sets
// the very states the second one tests, so the fork jumps to the finger in the same move.
void TongueForks::pull() {
    const std::size_t k = pullIndex;
    QELImage* skin = forkSkins[k];
    QELImage* fork = forks[k];
    if (forkState[k] == 1 && pullPhase == 1) {
        shutEyesForPull();
        if (ouchState == 1) {
            ouchState = 2;
            // Spared by the stop below when the fork comes out in this same move, and by
            // the stop at the touch's end.
            m_scene.loops.spare(SceneKit::audio()->playEffect("ouch_boy.m4a"));
        }
        // The cast drops the fraction. With s = 1 a pull of 59.9 counts as 59 and gives the skin
        // 1.3, which is not yet out; 60 gives 1.35, which is.
        const int d = static_cast<int>((m_scene.touchPoint - forkGrabPoint[k]).length());
        stretchFork(k, d);
        if (skin->fetchScaleY() > kComeOutSkinY * m_scene.space.s) {
            fork->applyAction(kiln::scaleTo(1.0f, m_scene.space.s));
            skin->applyAction(kiln::scaleTo(0.2f, 0.0f));
            forkState[k] = 2;
            pullPhase = 2;
            SceneKit::audio()->stopAllEffectsBut(m_scene.loops.spared());
            SceneKit::audio()->playEffect("Fork_Removing.m4a");
        }
    }
    if (forkState[k] == 2 && pullPhase == 2) {
        // Each move while carrying starts the 0.3 s collapse afresh from the height the skin has
        // reached.
        skin->stopAllActions();
        skin->applyAction(kiln::scaleTo(0.3f, m_scene.space.sx, 0.0f));
        // Stopped, the fork keeps the stretch the pull gave it.
        fork->stopAllActions();
        m_scene.rig.tongueLayer->reorderChild(fork, 500);
        // Until now the anchor sat at the fork's edge for stretching; centred, the fork hangs by
        // its middle on the finger.
        fork->applyAnchorPoint(0.5f, 0.5f);
        fork->applyPosition(m_scene.touchPoint);
    }
}

void TongueForks::release() {
    if (!forkDragActive)
        return;
    const std::size_t k = pullIndex;
    // At most one of the two branches acts, because springBackFork() resets pullPhase and so makes
    // the second test fail.
    if (forkState[k] == 1 && pullPhase == 1)
        springBackFork(k);
    if (forkState[k] == 2 && pullPhase == 2) {
        forkState[k] = 3;
        throwAway(k);
    }
    forkDragActive = false;
}

// Takes 0.5 s and ends at angle 0, so repeated wiggles leave no tilt behind.
kiln::Action* TongueForks::forkWiggle() {
    return kiln::sequence(kiln::rotateTo(0.2f, 5.0f), kiln::rotateTo(0.2f, -5.0f),
                          kiln::rotateTo(0.1f, 0.0f));
}

// forkState stays 1 here. That does not lock the fork, because touchBegan() refuses state 3 alone;
// clearing pullPhase is what allows the next grab.
void TongueForks::springBackFork(std::size_t k) {
    m_scene.function_CloseToNormal();
    forkSkins[k]->stopAllActions();
    forkSkins[k]->applyAction(kiln::scaleTo(0.2f, 0.8f * m_scene.space.s, 0.6f * m_scene.space.s));
    forks[k]->stopAllActions();
    forks[k]->applyAction(kiln::scaleTo(0.2f, m_scene.space.s));
    forks[k]->applyAction(forkWiggle());
    m_scene.rig.tongueLayer->reorderChild(forks[k], 10);
    pullPhase = 0;
}

// The fall takes 2 s and the return from the stretched scale 0.8 s. The delayed pair starts at 2
// s, when the fork has reached its low point, and so does not clash with either. The turn is 60
// degrees in 0.4 s, thus 300 degrees during the fall.
void TongueForks::throwAway(std::size_t k) {
    QELImage* fork = forks[k];
    m_scene.rig.tongueLayer->reorderChild(fork, 10);
    fork->stopAllActions();
    const Vec2 below(fork->getPositionX(), -50.0f * m_scene.space.sy);
    fork->applyAction(kiln::moveTo(2.0f, below));
    fork->applyAction(kiln::repeatForever(kiln::rotateBy(0.4f, 60.0f)));
    fork->applyAction(kiln::scaleTo(0.8f, m_scene.space.s));
    // The target is the point already reached, so this move acts as a 0.5 s wait before hiding.
    fork->applyAction(
        kiln::sequence(kiln::delayTime(2.0f), kiln::moveTo(0.5f, below), kiln::hide()));
    fork->applyAction(kiln::sequence(kiln::delayTime(2.0f),
                                     kiln::scaleTo(0.5f, 0.4f * m_scene.space.s), kiln::hide()));
    forkState[k] = 3;
    pullPhase = 0;
}

void TongueForks::wiggleOne() {
    // The mask gives 0 to 3. A draw of 3 means no wiggle, which also leaves the parked fork alone.
    const std::size_t r = kiln::Random::next32() & 3u;
    if (r < 3 && forkState[r] != 2)
        forks[r]->applyAction(forkWiggle());
}
