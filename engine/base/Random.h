#pragma once

#include <cstdint>

namespace kiln {

// The game's uniform 32-bit random source: the platform's arc4random where there is one,
// else a generator seeded once from std::random_device. seed() switches to a deterministic
// generator (tests, scripted runs) that gives the same sequence for the same seed;
// useSystem() switches back.
class Random {
public:
    static std::uint32_t next32();
    static void seed(std::uint64_t seed);
    static void useSystem();
    static bool isSeeded();

    // next32() / 2^32, in [0, 1).
    static double uniform01();
    // next32() % n; 0 when n is 0.
    static std::uint32_t mod(std::uint32_t n);
};

}  // namespace kiln
