/*
 * Serves random 32-bit numbers from one of two sources, chosen on each call by a shared flag.
 * Seeding restarts the deterministic generator and selects it; otherwise values come from
 * arc4random or, without it, from a second generator seeded on first use. The double and modulo
 * helpers draw from the same stream.
 */
#include "base/Random.h"

#include <cstdlib>
#include <random>

#if defined(__ANDROID__) || defined(__APPLE__) || defined(__FreeBSD__) || defined(__OpenBSD__) || \
    defined(__NetBSD__) ||                                                                        \
    (defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 36)))
#define KILN_HAVE_ARC4RANDOM 1
#endif

namespace kiln {

namespace {

// PCG32 (XSH RR output on a 64-bit LCG): small, fast and well distributed; the same seed
// gives the same sequence on every platform.
class Pcg32 {
public:
    void seed(std::uint64_t seed) {
        m_state = 0;
        next();
        // The seed is added between two steps so that it is already mixed into the state before
        // the first output.
        m_state += seed;
        next();
    }
    std::uint32_t next() {
        const std::uint64_t old = m_state;
        m_state = old * 6364136223846793005ULL + kIncrement;
        const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rotation = static_cast<std::uint32_t>(old >> 59u);
        // Rotates right by 0 to 31. The mask turns a left shift by 32, undefined for rotation 0,
        // into a shift by 0.
        return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
    }

private:
    static constexpr std::uint64_t kIncrement = 1442695040888963407ULL;
    std::uint64_t m_state = 0;
};

struct RandomState {
    bool seeded = false;
    Pcg32 deterministic;
#ifndef KILN_HAVE_ARC4RANDOM
    bool systemReady = false;
    Pcg32 system;
#endif
};

RandomState& state() {
    static RandomState s;
    return s;
}

std::uint32_t systemNext() {
#ifdef KILN_HAVE_ARC4RANDOM
    return ::arc4random();
#else
    RandomState& s = state();
    if (!s.systemReady) {
        std::random_device device;
        s.system.seed((std::uint64_t{device()} << 32) | device());
        s.systemReady = true;
    }
    return s.system.next();
#endif
}

}  // namespace

std::uint32_t Random::next32() {
    RandomState& s = state();
    return s.seeded ? s.deterministic.next() : systemNext();
}

void Random::seed(std::uint64_t seed) {
    RandomState& s = state();
    s.deterministic.seed(seed);
    s.seeded = true;
}

void Random::useSystem() {
    state().seeded = false;
}

bool Random::isSeeded() {
    return state().seeded;
}

double Random::uniform01() {
    // A double holds any 32-bit value exactly, so the largest result stays just below 1.
    return static_cast<double>(next32()) / 4294967296.0;
}

std::uint32_t Random::mod(std::uint32_t n) {
    // With n 0 nothing is drawn and the sequence does not advance.
    return n == 0 ? 0 : next32() % n;
}

}  // namespace kiln
