#pragma once

#include <array>
#include <cstddef>

#include "base/Types.h"

namespace kiln {
class Action;
}
class QELImage;
class Tongue_View;

// The forks stuck in the tongue and the germs crawling on it, in the tongue injury scene. A
// fork is pulled out by dragging it (its skin stretches; the patient shuts both eyes and
// cries), springs back when let go too early and is thrown off the screen once out; one fork
// wiggles every second. A tap on a living germ blasts it, tinted with its colour. The nodes
// are on the scene's tongue layer, owned by the scene graph; the scene's entry points
// (forkCreate, smallGemsCreate, smallGemsAnimation, forkRotate, forkAnimation, blastAnimation)
// run these steps.
class TongueForks {
public:
    // Forks 0-2 stand in the tongue; fork 3 and its skin are made but stay parked.
    static constexpr std::size_t kForks = 4;
    static constexpr std::size_t kGerms = 3;

    explicit TongueForks(Tongue_View& scene);

    // Four skins and forks, interleaved; forks 0-2 placed.
    void buildForks();
    // The three germs and the blast sprite; the crawling loop starts.
    void buildGerms();
    // The germs crawl (frames), sway and pulse forever.
    void animateGerms();
    // A touch that begins: a living germ under it is blasted (true: the touch does nothing
    // else); otherwise a fork under it is taken.
    bool touchBegan();
    // A move while a fork is taken: it stretches its skin and comes out, then follows the
    // finger.
    void pull();
    // The touch ends: a fork still in springs back, a pulled one is thrown away.
    void release();
    // Germ `i` fades out and the blast, tinted with its colour, bursts where it was.
    void blast(std::size_t i);
    // Throws pulled fork `k` down off the screen, turning and shrinking; hidden after 2.5 s.
    void throwAway(std::size_t k);
    // One fork chosen at random (or none) wiggles, unless it is being carried.
    void wiggleOne();

    // Per fork: 0 in the tongue, 1 grabbed, 2 pulled out and carried, 3 thrown away.
    std::array<int, kForks> forkState{};
    // 0 no fork in hand, 1 pulling, 2 pulled out.
    int pullPhase = 0;
    std::size_t pullIndex = 0;
    std::array<kiln::Vec2, kForks> forkGrabPoint{};
    bool forkDragActive = false;
    // 1 after a grab; the first pulling move cries out and sets 2.
    int ouchState = 0;
    // Per germ: 0 alive, non-zero once tapped; germBlasted 1 once its blast has run.
    std::array<int, kGerms> germState{};
    std::array<int, kGerms> germBlasted{};
    // Effect id of the germs' crawling loop.
    unsigned germSoundId = 0;

    std::array<QELImage*, kForks> forkSkins{};
    std::array<QELImage*, kForks> forks{};
    std::array<QELImage*, kGerms> germs{};
    QELImage* blastSprite = nullptr;

private:
    // Both eyes shut while a fork is pulled.
    void shutEyesForPull();
    // The stretch of the skin and the fork for a pull of `d` points (whole points).
    void stretchFork(std::size_t k, int d);
    // Fork k springs back into the tongue after a release before it came out.
    void springBackFork(std::size_t k);
    // The wiggle of a fork in the tongue: 5 degrees, -5, back to 0.
    static kiln::Action* forkWiggle();

    Tongue_View& m_scene;
};
