/*
 * Checks the process-wide random source through its static functions: a seed fixes the sequence,
 * useSystem() leaves it, and uniform01() and mod() are derived from next32(). The generator's
 * state is global, so the fixture goes back to the system source after each test. Tests that
 * compare two runs reseed between them, because draws move the shared sequence on.
 */
#include "base/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace kiln {
namespace {

class RandomTest : public ::testing::Test {
protected:
    void TearDown() override { Random::useSystem(); }

    static std::vector<std::uint32_t> draw(int count) {
        std::vector<std::uint32_t> values;
        for (int i = 0; i < count; ++i)
            values.push_back(Random::next32());
        return values;
    }
};

TEST_F(RandomTest, SameSeedGivesTheSameSequence) {
    Random::seed(42);
    EXPECT_TRUE(Random::isSeeded());
    const auto first = draw(64);
    Random::seed(42);
    EXPECT_EQ(draw(64), first);
    Random::seed(43);
    EXPECT_NE(draw(64), first);
}

TEST_F(RandomTest, SeededSequenceIsStableAcrossBuilds) {
    // Scripted runs replay with a seed: the generator must not change under them.
    Random::seed(2024);
    EXPECT_EQ(draw(4),
              (std::vector<std::uint32_t>{2478044888u, 1354038508u, 3871421177u, 3778263754u}));
}

TEST_F(RandomTest, UseSystemLeavesTheSeededSequence) {
    Random::seed(7);
    const auto seeded = draw(8);
    Random::useSystem();
    EXPECT_FALSE(Random::isSeeded());
    // 256 random bits equal to a fixed sequence would be a broken source.
    EXPECT_NE(draw(8), seeded);
    EXPECT_NE(draw(8), draw(8));
}

TEST_F(RandomTest, HelpersDeriveFromNext32) {
    Random::seed(99);
    const auto raw = draw(3);
    Random::seed(99);
    // Each helper uses up one draw, so the calls must stay in the order of raw[0], raw[1], raw[2].
    // Dividing by 2^32 keeps even the largest draw, 4294967295, below 1.0.
    EXPECT_EQ(Random::uniform01(), static_cast<double>(raw[0]) / 4294967296.0);
    EXPECT_EQ(Random::mod(768), raw[1] % 768);
    EXPECT_EQ(Random::mod(300), raw[2] % 300);
    // A zero bound gives 0 instead of dividing by zero.
    EXPECT_EQ(Random::mod(0), 0u);
    EXPECT_EQ(Random::mod(1), 0u);
}

TEST_F(RandomTest, SeededValuesCoverTheRangeEvenly) {
    Random::seed(5);
    std::array<int, 3> buckets{};
    double low = 1.0, high = 0.0;
    for (int i = 0; i < 30000; ++i)
        ++buckets[Random::mod(3)];
    for (int i = 0; i < 10000; ++i) {
        const double u = Random::uniform01();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        low = std::min(low, u);
        high = std::max(high, u);
    }
    for (int count : buckets) {
        // 30000 draws over three buckets average 10000 each; the margin of 500 is about six
        // standard deviations.
        EXPECT_GT(count, 9500);
        EXPECT_LT(count, 10500);
    }
    EXPECT_LT(low, 0.001);
    EXPECT_GT(high, 0.999);
}

}  // namespace
}  // namespace kiln
