/*
 * Checks two stages of particle emission: reading an EmitterConfig from a plist dictionary, and
 * stepping a ParticleEmitter built from such a config. The emitter tests fill the config directly
 * rather than through the reader, and replace the random source with a constant, so births, deaths
 * and positions can be worked out by hand. They drive the emitter frame by frame with update(dt,
 * reference) and inspect the pool in between. Many expected values rest on two rules: the birth
 * rate is maxParticles divided by the configured life, whatever life a particle draws, and a
 * newborn is already stepped by the frame that creates it.
 */
#include "scene/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "storage/Plist.h"
#include "support/ParamName.h"

namespace kiln {
namespace {

using Dict = PlistValue::Dict;

// The smallest dictionary the reader accepts, plus the given keys.
PlistValue emitterDict(Dict keys) {
    keys.emplace("textureFileName", PlistValue::ofString("spark.png"));
    return PlistValue::ofDict(std::move(keys));
}

// The expectation is not fatal, so after a failed read the caller still gets a config and its own
// checks run too; the reader's error text is printed with the failure.
EmitterConfig configFrom(Dict keys) {
    EmitterConfig config;
    std::string error;
    EXPECT_TRUE(EmitterConfig::fromPlist(emitterDict(std::move(keys)), config, error)) << error;
    return config;
}

// Every draw returns the same number, so results do not depend on the order in which the emitter
// draws its values. With 0 the variances drop out, +1 adds each one in full and -1 subtracts it.
ParticleEmitter::RandomSource constantRandom(float value) {
    return [value] { return value; };
}

// maxParticles 8 over a life of 2 s gives 4 particles per second: with steps of 1/8 s, one
// particle every second frame, all of it exact in binary floating point.
EmitterConfig steadyConfig(double duration) {
    // Only the pool, life and duration are set; everything else keeps its default, which is enough
    // for tests that look at counts and timing.
    EmitterConfig c;
    c.maxParticles = 8;
    c.life = 2.0f;
    c.duration = duration;
    return c;
}

// The texture name added by emitterDict is the one key present, as a config without any texture is
// rejected. A missing maxParticles is accepted and gives an empty pool.
TEST(EmitterConfig, MissingKeysTakeTheirDefaults) {
    const EmitterConfig c = configFrom({});
    EXPECT_EQ(c.mode, EmitterMode::Gravity);
    EXPECT_EQ(c.positionType, PositionType::Free);
    EXPECT_EQ(c.maxParticles, 0);
    EXPECT_EQ(c.duration, 0.0);
    EXPECT_EQ(c.blendFunc, BlendFunc::alphaNonPremultiplied());
    EXPECT_EQ(c.yCoordFlipped, 1.0f);
    EXPECT_FALSE(c.rotationIsDir);
    EXPECT_EQ(c.startColor, Color4F{});
    EXPECT_EQ(c.textureImageData, "");
}

// The names array and the list of fields read back below must stay in the same order, because they
// are matched by index alone. A new key has to go into both at the same place.
TEST(EmitterConfig, ReadsEveryKeyUnderItsOwnName) {
    Dict keys;
    // Each key gets a distinct value so that a key read under the wrong name shows.
    const char* names[] = {"maxParticles",
                           "particleLifespan",
                           "particleLifespanVariance",
                           "angle",
                           "angleVariance",
                           "sourcePositionx",
                           "sourcePositiony",
                           "sourcePositionVariancex",
                           "sourcePositionVariancey",
                           "startParticleSize",
                           "startParticleSizeVariance",
                           "finishParticleSize",
                           "finishParticleSizeVariance",
                           "rotationStart",
                           "rotationStartVariance",
                           "rotationEnd",
                           "rotationEndVariance",
                           "startColorRed",
                           "startColorGreen",
                           "startColorBlue",
                           "startColorAlpha",
                           "startColorVarianceRed",
                           "startColorVarianceGreen",
                           "startColorVarianceBlue",
                           "startColorVarianceAlpha",
                           "finishColorRed",
                           "finishColorGreen",
                           "finishColorBlue",
                           "finishColorAlpha",
                           "finishColorVarianceRed",
                           "finishColorVarianceGreen",
                           "finishColorVarianceBlue",
                           "finishColorVarianceAlpha",
                           "gravityx",
                           "gravityy",
                           "speed",
                           "speedVariance",
                           "radialAcceleration",
                           "radialAccelVariance",
                           "tangentialAcceleration",
                           "tangentialAccelVariance",
                           "maxRadius",
                           "maxRadiusVariance",
                           "minRadius",
                           "minRadiusVariance",
                           "rotatePerSecond",
                           "rotatePerSecondVariance",
                           "duration"};
    // Values count up from 1, so maxParticles gets 1, angle gets 4 and duration, the last, gets
    // 48. Small whole numbers are exact as float, which allows comparing with EXPECT_EQ. Colours
    // get values far above 1 (startColorRed is 18), so this also pins that the reader does not
    // clamp them.
    double value = 1.0;
    for (const char* name : names) {
        keys.emplace(name, PlistValue::ofReal(value));
        value += 1.0;
    }
    // These keys map to enums, flags or strings and cannot take part in the numbering, so they are
    // checked one by one at the end. Where a default is known from the test above, the value here
    // differs from it: true for rotationIsDir, -1 for yCoordFlipped, so a key that was ignored
    // would show.
    keys.emplace("blendFuncSource", PlistValue::ofInt(1));
    keys.emplace("blendFuncDestination", PlistValue::ofInt(1));
    keys.emplace("positionType", PlistValue::ofReal(2));
    keys.emplace("emitterType", PlistValue::ofReal(1));
    keys.emplace("rotationIsDir", PlistValue::ofBool(true));
    keys.emplace("yCoordFlipped", PlistValue::ofInt(-1));
    keys.emplace("configName", PlistValue::ofString("sparks"));
    keys.emplace("textureImageData", PlistValue::ofString("H4sI"));
    const EmitterConfig c = configFrom(std::move(keys));

    // Everything is brought to float so that one loop can compare it; maxParticles and duration
    // need the cast because list initialisation of a float vector refuses narrowing.
    const std::vector<float> read = {
        static_cast<float>(c.maxParticles),
        c.life,
        c.lifeVariance,
        c.angle,
        c.angleVariance,
        c.sourcePosition.x,
        c.sourcePosition.y,
        c.sourcePositionVariance.x,
        c.sourcePositionVariance.y,
        c.startSize,
        c.startSizeVariance,
        c.finishSize,
        c.finishSizeVariance,
        c.startSpin,
        c.startSpinVariance,
        c.endSpin,
        c.endSpinVariance,
        c.startColor.r,
        c.startColor.g,
        c.startColor.b,
        c.startColor.a,
        c.startColorVariance.r,
        c.startColorVariance.g,
        c.startColorVariance.b,
        c.startColorVariance.a,
        c.finishColor.r,
        c.finishColor.g,
        c.finishColor.b,
        c.finishColor.a,
        c.finishColorVariance.r,
        c.finishColorVariance.g,
        c.finishColorVariance.b,
        c.finishColorVariance.a,
        c.gravity.x,
        c.gravity.y,
        c.speed,
        c.speedVariance,
        c.radialAccel,
        c.radialAccelVariance,
        c.tangentialAccel,
        c.tangentialAccelVariance,
        c.maxRadius,
        c.maxRadiusVariance,
        c.minRadius,
        c.minRadiusVariance,
        c.rotatePerSecond,
        c.rotatePerSecondVariance,
        static_cast<float>(c.duration),
    };
    // This has to be an ASSERT: the loop below indexes names with the same i, and a longer read
    // list would run past the end of the array.
    ASSERT_EQ(read.size(), std::size(names));
    for (std::size_t i = 0; i < read.size(); ++i) {
        // Index i holds the value i + 1 because the numbering started at 1; the printed name tells
        // which key went astray.
        EXPECT_EQ(read[i], static_cast<float>(i + 1)) << names[i];
    }
    EXPECT_EQ(c.blendFunc, (BlendFunc{blend::kOne, blend::kOne}));
    EXPECT_EQ(c.positionType, PositionType::Grouped);
    EXPECT_EQ(c.mode, EmitterMode::Radius);
    EXPECT_TRUE(c.rotationIsDir);
    EXPECT_EQ(c.yCoordFlipped, -1.0f);
    EXPECT_EQ(c.configName, "sparks");
    EXPECT_EQ(c.textureFileName, "spark.png");
    EXPECT_EQ(c.textureImageData, "H4sI");
}

// One dictionary the reader must refuse. withTexture tells whether emitterDict adds a valid
// texture name, so that the cases about other keys cannot fail for lack of a texture. errorPart is
// a substring of the expected message, not the whole of it.
struct RejectCase {
    const char* name;
    Dict keys;
    bool withTexture;
    const char* errorPart;
};

class EmitterConfigReject : public ::testing::TestWithParam<RejectCase> {};

TEST_P(EmitterConfigReject, GivesAClearError) {
    const RejectCase& rc = GetParam();
    // emitterDict takes its argument by value, so the shared, const parameter is copied and not
    // consumed.
    const PlistValue root = rc.withTexture ? emitterDict(rc.keys) : PlistValue::ofDict(rc.keys);
    EmitterConfig config;
    std::string error;
    EXPECT_FALSE(EmitterConfig::fromPlist(root, config, error));
    EXPECT_NE(error.find(rc.errorPart), std::string::npos) << error;
}

// The half value matters because truncating 0.5 to 0 would quietly select a valid mode. The pool
// sizes climb from 1e9 through 1e30 to infinity: the limit must be compared before any conversion
// to an integer, since converting a value out of range is undefined. The names become part of the
// gtest test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmitterConfigReject,
    ::testing::Values(
        RejectCase{"EmitterType2", {{"emitterType", PlistValue::ofInt(2)}}, true, "emitterType 2"},
        RejectCase{
            "EmitterTypeHalf", {{"emitterType", PlistValue::ofReal(0.5)}}, true, "emitterType"},
        RejectCase{
            "EmitterTypeNegative", {{"emitterType", PlistValue::ofInt(-1)}}, true, "neither 0"},
        RejectCase{"NoTexture",
                   {{"maxParticles", PlistValue::ofInt(10)}},
                   false,
                   "neither textureFileName nor textureImageData"},
        RejectCase{"EmptyTextureStrings",
                   {{"textureFileName", PlistValue::ofString("")},
                    {"textureImageData", PlistValue::ofString("")}},
                   false,
                   "neither textureFileName"},
        RejectCase{"HugePool",
                   {{"maxParticles", PlistValue::ofReal(1e9)}},
                   true,
                   "maxParticles 1e+09 is above the limit of 65536"},
        // Beyond any integer type: the line shows the number as read.
        RejectCase{"PoolBeyondInt64",
                   {{"maxParticles", PlistValue::ofReal(1e30)}},
                   true,
                   "maxParticles 1e+30 is above"},
        RejectCase{"InfinitePool",
                   {{"maxParticles", PlistValue::ofReal(HUGE_VAL)}},
                   true,
                   "maxParticles inf is above"}),
    [](const auto& param) { return std::string(param.param.name); });

// Only the presence of a message is required here, not its wording.
TEST(EmitterConfig, RejectsARootThatIsNotADict) {
    EmitterConfig config;
    std::string error;
    EXPECT_FALSE(EmitterConfig::fromPlist(PlistValue::ofArray({}), config, error));
    EXPECT_FALSE(error.empty());
}

// The element type in the plist need not match the type of the field, as files may write an
// integer as a real or the reverse.
TEST(EmitterConfig, NumbersUnderUnexpectedElementsConvert) {
    const EmitterConfig c = configFrom({{"maxParticles", PlistValue::ofReal(90.7)},
                                        {"emitterType", PlistValue::ofReal(1.0)},
                                        {"duration", PlistValue::ofInt(-1)},
                                        {"positionType", PlistValue::ofString("1")}});
    // The fraction is cut off, not rounded: 90.7 gives 90 where rounding would give 91.
    EXPECT_EQ(c.maxParticles, 90);
    EXPECT_EQ(c.mode, EmitterMode::Radius);
    EXPECT_EQ(c.duration, EmitterConfig::kForever);
}

// Live particles after each frame of 1/8 s at 4 particles per second for 1 s, life 2 s:
// one birth every second frame while emitting (the ninth frame takes the elapsed time past
// the duration), each particle living 16 frames.
TEST(ParticleEmitter, EmitsAtTheRateForTheDurationThenRunsOut) {
    ParticleEmitter emitter(steadyConfig(1.0), constantRandom(0.0f));
    std::vector<std::size_t> counts;
    std::vector<bool> active;
    // 26 frames run past the last death in frame 23, so the tail also shows that nothing is born
    // once emission has ended.
    for (int frame = 1; frame <= 26; ++frame) {
        emitter.update(0.125f, Vec2());
        counts.push_back(emitter.count());
        active.push_back(emitter.isActive());
    }
    // Births in frames 2, 4, 6, 8; a particle born in frame b dies in frame b + 15.
    const std::vector<std::size_t> expected = {0, 1, 1, 2, 2, 3, 3, 4, 4, 4, 4, 4, 4,
                                               4, 4, 4, 3, 3, 2, 2, 1, 1, 0, 0, 0, 0};
    // The first particle, born in frame 2, is stepped in that same frame and uses up its 16 steps
    // in frame 17, where the count falls from 4 to 3. The other three follow at intervals of two
    // frames.
    EXPECT_EQ(counts, expected);
    // Frame 8 brings the elapsed time to exactly 1.0 s and must still count as active: emission
    // ends only when the duration is exceeded, not when it is reached. Frame n is stored at index
    // n - 1.
    for (int frame = 1; frame <= 8; ++frame)
        EXPECT_TRUE(active[frame - 1]) << frame;
    EXPECT_FALSE(active[8]);  // frame 9: elapsed 1.125 > 1
    EXPECT_TRUE(emitter.isFinished());
}

TEST(ParticleEmitter, FinishesOnTheFrameTheLastParticleDies) {
    ParticleEmitter emitter(steadyConfig(1.0), constantRandom(0.0f));
    // Zero means not finished yet; the loop stops at the first frame that reports the end, so a
    // later frame cannot overwrite it.
    int finishedAt = 0;
    for (int frame = 1; frame <= 30 && finishedAt == 0; ++frame) {
        emitter.update(0.125f, Vec2());
        if (emitter.isFinished())
            finishedAt = frame;
    }
    // The last birth is in frame 8; stepped in that frame already, it dies in frame 23.
    EXPECT_EQ(finishedAt, 23);
}

TEST(ParticleEmitter, ForeverKeepsEmittingAndStopEndsIt) {
    // The shorter drawn life does not speed up emission: the rate stays 8 / 2 = 4 per second, one
    // birth every second frame. At 1.5 s each, 4 · 1.5 = 6 particles are alive once births and
    // deaths balance.
    EmitterConfig c = steadyConfig(EmitterConfig::kForever);
    c.lifeVariance = 0.5f;  // rand = -1: particles live 1.5 s, 12 frames
    ParticleEmitter emitter(c, constantRandom(-1.0f));
    for (int frame = 0; frame < 400; ++frame)
        emitter.update(0.125f, Vec2());
    EXPECT_TRUE(emitter.isActive());
    EXPECT_EQ(emitter.count(), 6u);  // births in frames 390, 392, ..., 400
    // Stopping ends births only. The six live particles play out their lives, which is why the
    // emitter is inactive but not yet finished.
    emitter.stop();
    EXPECT_FALSE(emitter.isActive());
    EXPECT_FALSE(emitter.isFinished());
    // The youngest particle was born in frame 400 and dies in frame 411, so 16 more frames are
    // enough to empty the pool.
    for (int frame = 0; frame < 16; ++frame)
        emitter.update(0.125f, Vec2());
    EXPECT_EQ(emitter.count(), 0u);
    EXPECT_TRUE(emitter.isFinished());
}

TEST(ParticleEmitter, ResetStartsAfresh) {
    ParticleEmitter emitter(steadyConfig(1.0), constantRandom(0.0f));
    // Twelve frames reach 1.5 s, past the 1 s duration but before the first death in frame 17, so
    // the reset has both a stopped emitter and four live particles to clear.
    for (int frame = 0; frame < 12; ++frame)
        emitter.update(0.125f, Vec2());
    ASSERT_FALSE(emitter.isActive());
    emitter.reset();
    EXPECT_TRUE(emitter.isActive());
    EXPECT_EQ(emitter.count(), 0u);
    EXPECT_EQ(emitter.elapsed(), 0.0);
    // Two steps of 1/8 s make up the 0.25 s between births at 4 per second, so the first birth
    // comes as late as it does in a new emitter.
    emitter.update(0.125f, Vec2());
    emitter.update(0.125f, Vec2());
    EXPECT_EQ(emitter.count(), 1u);
}

TEST(ParticleEmitter, PoolNeverExceedsMaxParticles) {
    // Rate 10/0.5 = 20 per second with particles that live 5 s: the pool fills up.
    EmitterConfig c;
    // The configured life of 0.5 s sets the rate, while rand = +1 stretches the drawn life to 0.5
    // + 4.5 = 5 s. Without a cap, 20 · 5 = 100 particles would be alive, ten times the pool.
    c.maxParticles = 10;
    c.life = 0.5f;
    c.lifeVariance = 4.5f;
    c.duration = EmitterConfig::kForever;
    ParticleEmitter emitter(c, constantRandom(1.0f));
    const Particle* pool = emitter.particles();
    std::size_t most = 0;
    for (int frame = 0; frame < 200; ++frame) {
        // Every seventh step, starting with the first, lasts 3 s and alone calls for 3 · 20 = 60
        // births, so the cap is tested inside a single update as well as across many small ones.
        emitter.update(frame % 7 == 0 ? 3.0f : 0.05f, Vec2());
        most = std::max(most, emitter.count());
        EXPECT_LE(emitter.count(), 10u);
    }
    // Reaching exactly 10 shows that the upper bound was really put to the test and not met by a
    // pool that stayed half empty.
    EXPECT_EQ(most, 10u);
    EXPECT_EQ(emitter.particles(), pool);  // the pool was never reallocated
}

TEST(ParticleEmitter, AFullPoolBanksNoTime) {
    // One slot at 1 per second; the particle lives 2 s (rand = +1). While the slot is taken
    // no time accumulates, so the next birth comes a full second after the slot frees.
    EmitterConfig c;
    // Rate and life are separated again: 1 / 1 = one birth per second, but a drawn life of 1 + 1 =
    // 2 s, so the single slot stays taken past the next due birth.
    c.maxParticles = 1;
    c.life = 1.0f;
    c.lifeVariance = 1.0f;
    c.duration = EmitterConfig::kForever;
    ParticleEmitter emitter(c, constantRandom(1.0f));
    std::vector<std::size_t> counts;
    for (int frame = 1; frame <= 16; ++frame) {
        emitter.update(0.25f, Vec2());
        counts.push_back(emitter.count());
    }
    // Born in frame 4 and stepped at once, the particle ends its 2 s, eight steps of 0.25 s, in
    // frame 11. The slot was still taken when that frame looked for room, so time counts again
    // from frame 12 and the next birth falls in frame 15. Banked time would bring it sooner.
    const std::vector<std::size_t> expected = {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1};
    EXPECT_EQ(counts, expected);
}

TEST(ParticleEmitter, ZeroLifespanIsGuarded) {
    EmitterConfig c;
    c.maxParticles = 5;
    c.life = 0.0f;
    c.duration = EmitterConfig::kForever;
    ParticleEmitter emitter(c, constantRandom(0.0f));
    // 5 / 0.01 = 500: the rate is worked out as if the life were 0.01 s, which avoids a division
    // by zero.
    EXPECT_DOUBLE_EQ(emitter.emissionRate(), 500.0);
    emitter.update(0.1f, Vec2());
    EXPECT_EQ(emitter.count(), 0u);  // born with no life, gone in the same step
}

// A config whose first frame of `dt` gives birth to exactly one particle living `life`:
// the rate comes from the lifespan dt, the long life from the variance with rand = +1.
EmitterConfig singleBirth(float dt, float life) {
    EmitterConfig c;
    // A pool of one also blocks further births while the first particle lives, so particle(0)
    // stays the same particle throughout a test.
    c.maxParticles = 1;
    c.life = dt;
    // Works only with a random source of +1, where the drawn life is dt + (life - dt) = life. For
    // singleBirth(0.0625, 100) the rate is 16 per second and the particle lives 100 s.
    c.lifeVariance = life - dt;
    c.duration = EmitterConfig::kForever;
    return c;
}

// The angle is in degrees, and steps counts the 0.5 s updates made after the birth frame.
struct GravityCase {
    float angle, speed;
    Vec2 gravity;
    int steps;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of GravityCase;
// otherwise the parameter is printed as raw bytes.
void PrintTo(const GravityCase& c, std::ostream* out) {
    *out << "angle " << c.angle;
}

class ParticleEmitterGravity : public ::testing::TestWithParam<GravityCase> {};

// Zero variance: v(n) = v0 + g·n·dt, x(n) = x0 + v0·n·dt + g·dt²·n(n+1)/2.
TEST_P(ParticleEmitterGravity, FollowsTheStepRule) {
    const GravityCase& gc = GetParam();
    EmitterConfig c = singleBirth(0.0625f, 100.0f);
    c.angle = gc.angle;
    c.speed = gc.speed;
    c.gravity = gc.gravity;
    ParticleEmitter emitter(c, constantRandom(1.0f));
    emitter.update(0.0625f, Vec2());
    ASSERT_EQ(emitter.count(), 1u);
    // A copy, not a reference, because the later updates change the particle in place and the
    // starting state is needed for the comparison.
    const Particle born = emitter.particle(0);
    // The birth frame has already applied one step of gravity, so g · 0.0625 is part of the first
    // visible velocity.
    EXPECT_NEAR(born.velocity.x,
                gc.speed * std::cos(degreesToRadians(gc.angle)) + gc.gravity.x * 0.0625f, 1e-4f);
    EXPECT_NEAR(born.velocity.y,
                gc.speed * std::sin(degreesToRadians(gc.angle)) + gc.gravity.y * 0.0625f, 1e-4f);
    const float dt = 0.5f;
    for (int i = 0; i < gc.steps; ++i)
        emitter.update(dt, Vec2());
    const float n = static_cast<float>(gc.steps);
    // The factor n(n+1)/2 comes from changing the velocity before the position in each step; it is
    // not the smooth ½·g·t². In the 90 degree case, n = 6 and g = -8 give -8 · 0.25 · 21 = -42,
    // where the smooth formula gives -36.
    const Vec2 expected =
        born.position + born.velocity * (n * dt) + gc.gravity * (dt * dt * n * (n + 1.0f) / 2.0f);
    const Particle& p = emitter.particle(0);
    EXPECT_NEAR(p.position.x, expected.x, 1e-3f);
    EXPECT_NEAR(p.position.y, expected.y, 1e-3f);
    EXPECT_NEAR(p.velocity.x, born.velocity.x + gc.gravity.x * n * dt, 1e-4f);
    EXPECT_NEAR(p.velocity.y, born.velocity.y + gc.gravity.y * n * dt, 1e-4f);
}

// The cases cover no force at all, gravity straight against the motion, and gravity at an angle to
// it, which would show x and y being swapped. The longest runs 3 s, well within the life of 100 s.
INSTANTIATE_TEST_SUITE_P(Cases, ParticleEmitterGravity,
                         ::testing::Values(GravityCase{0.0f, 10.0f, Vec2(0, 0), 4},
                                           GravityCase{90.0f, 20.0f, Vec2(0, -8), 6},
                                           GravityCase{180.0f, 4.0f, Vec2(2, 3), 3}),
                         kiln::test::PrintedName());

TEST(ParticleEmitter, GravityFromBirth) {
    // Speed 10 along 90 degrees (+y), gravity (0, -4); rate 1 per second.
    EmitterConfig c;
    c.maxParticles = 4;
    c.life = 4.0f;
    c.duration = EmitterConfig::kForever;
    c.angle = 90.0f;
    c.speed = 10.0f;
    c.gravity = Vec2(0.0f, -4.0f);
    ParticleEmitter emitter(c, constantRandom(0.0f));
    emitter.update(1.0f, Vec2());  // born and stepped by 1 s
    ASSERT_EQ(emitter.count(), 1u);
    // Velocity first: 10 - 4 · 1 = 6, then position 0 + 6 · 1 = 6. Moving before accelerating
    // would put the particle at 10.
    EXPECT_NEAR(emitter.particle(0).velocity.y, 6.0f, 1e-5f);
    EXPECT_NEAR(emitter.particle(0).position.y, 6.0f, 1e-5f);
    EXPECT_NEAR(emitter.particle(0).position.x, 0.0f, 1e-5f);
    // Stopping does not freeze the particle. The next half second gives 6 - 4 · 0.5 = 4 for the
    // velocity and 6 + 4 · 0.5 = 8 for the position.
    emitter.stop();
    emitter.update(0.5f, Vec2());
    EXPECT_NEAR(emitter.particle(0).velocity.y, 4.0f, 1e-5f);
    EXPECT_NEAR(emitter.particle(0).position.y, 8.0f, 1e-5f);
}

TEST(ParticleEmitter, RadialAndTangentialAccelerations) {
    // Born at (10, 0) by a spawn box of half-width 10 and rand = +1, at rest: radial pushes
    // along +x, tangential along +y.
    EmitterConfig c = singleBirth(1.0f, 10.0f);
    c.sourcePositionVariance = Vec2(10.0f, 0.0f);
    c.radialAccel = 2.0f;
    c.tangentialAccel = 3.0f;
    ParticleEmitter emitter(c, constantRandom(1.0f));
    emitter.update(1.0f, Vec2());
    ASSERT_EQ(emitter.count(), 1u);
    // This reference is used again after the next update. That holds because the pool is not
    // reallocated and the only particle stays in its slot.
    const Particle& p = emitter.particle(0);
    // At (10, 0) the radial unit vector is (1, 0) and the tangential one (0, 1), so one second
    // gives velocity (2, 3) and position (10 + 2, 0 + 3).
    EXPECT_NEAR(p.velocity.x, 2.0f, 1e-5f);
    EXPECT_NEAR(p.velocity.y, 3.0f, 1e-5f);
    EXPECT_NEAR(p.position.x, 12.0f, 1e-5f);
    EXPECT_NEAR(p.position.y, 3.0f, 1e-5f);
    // At (12, 3) the unit vectors turn with the particle.
    emitter.update(1.0f, Vec2());
    // The direction comes from the position before this step, (12, 3), and the tangent is the
    // radial vector turned a quarter counter-clockwise, (-r.y, r.x). With r about (0.970, 0.243),
    // the velocity becomes about (3.213, 6.396).
    const float len = std::sqrt(12.0f * 12.0f + 3.0f * 3.0f);
    const Vec2 r(12.0f / len, 3.0f / len);
    EXPECT_NEAR(p.velocity.x, 2.0f + 2.0f * r.x - 3.0f * r.y, 1e-5f);
    EXPECT_NEAR(p.velocity.y, 3.0f + 2.0f * r.y + 3.0f * r.x, 1e-5f);
}

TEST(ParticleEmitter, RadiusModeTurnsOnACircle) {
    EmitterConfig c = singleBirth(0.25f, 10.0f);
    c.mode = EmitterMode::Radius;
    c.angle = 0.0f;
    c.maxRadius = 100.0f;
    // With this marker the radius stays at maxRadius for the whole life instead of running towards
    // a minimum.
    c.minRadius = EmitterConfig::kConstantRadius;
    c.rotatePerSecond = 90.0f;
    ParticleEmitter emitter(c, constantRandom(1.0f));
    // The birth frame already turns the particle by 90 · 0.25 = 22.5 degrees, hence the i + 1 in
    // the loop below.
    emitter.update(0.25f, Vec2());
    ASSERT_EQ(emitter.count(), 1u);
    const float omega = degreesToRadians(90.0f);
    for (int i = 1; i <= 4; ++i) {
        emitter.update(0.25f, Vec2());
        const Particle& p = emitter.particle(0);
        const float theta = omega * 0.25f * static_cast<float>(i + 1);
        // Positions are the negated polar form: after the first pass theta is 45 degrees and the
        // particle sits near (-70.7, -70.7). Both signs matter, as the length check alone would
        // accept the mirrored point.
        EXPECT_NEAR(p.theta, theta, 1e-5f);
        EXPECT_NEAR(p.position.length(), 100.0f, 1e-3f);
        EXPECT_NEAR(p.position.x, -std::cos(theta) * 100.0f, 1e-3f);
        EXPECT_NEAR(p.position.y, -std::sin(theta) * 100.0f, 1e-3f);
    }
    // Five quarter seconds at 90 degrees per second: 112.5 degrees from the +x start.
    EXPECT_NEAR(emitter.particle(0).position.x, -std::cos(degreesToRadians(112.5f)) * 100.0f,
                1e-3f);
}

TEST(ParticleEmitter, RadiusModeShrinksToMinRadiusAtDeath) {
    // θ = 90° and no turn: the particle sits at (0, -ρ), ρ going from 100 to 20 over 1 s.
    EmitterConfig c;
    c.mode = EmitterMode::Radius;
    c.maxParticles = 4;
    c.life = 1.0f;
    c.duration = EmitterConfig::kForever;
    c.angle = 90.0f;
    c.maxRadius = 100.0f;
    c.minRadius = 20.0f;
    ParticleEmitter emitter(c, constantRandom(0.0f));
    // The radius loses 80 per second, 20 in each step of 0.25 s, and the first loss falls in the
    // birth frame: 100 - 20 = 80. A fourth step would end the life, so the loop stops at three. A
    // new particle is born in each frame, but the oldest keeps slot 0.
    const float expected[] = {-80.0f, -60.0f, -40.0f};
    for (float y : expected) {
        emitter.update(0.25f, Vec2());
        EXPECT_NEAR(emitter.particle(0).position.y, y, 1e-3f);
        EXPECT_NEAR(emitter.particle(0).position.x, 0.0f, 1e-3f);
    }
}

TEST(ParticleEmitter, ColourSizeAndSpinAtMidLife) {
    EmitterConfig c;
    c.maxParticles = 1;
    c.life = 1.0f;
    c.duration = EmitterConfig::kForever;
    c.startColor = Color4F{1.0f, 0.0f, 0.5f, 1.0f};
    c.finishColor = Color4F{0.0f, 1.0f, 0.5f, 0.0f};
    c.startSize = 10.0f;
    c.finishSize = 30.0f;
    c.startSpin = 0.0f;
    c.endSpin = 90.0f;
    ParticleEmitter emitter(c, constantRandom(0.0f));
    // The rate is one birth per second and the life also 1 s, so a single step of 1 s would create
    // the particle and end it at once. Splitting it as 0.75 + 0.25 leaves three quarters of its
    // life to look at.
    emitter.update(0.75f, Vec2());
    ASSERT_EQ(emitter.count(), 0u);
    emitter.update(0.25f, Vec2());  // born and stepped by a quarter of its life
    ASSERT_EQ(emitter.count(), 1u);
    // A quarter of the way from 10 to 30 is 10 + 20 · 0.25 = 15.
    EXPECT_FLOAT_EQ(emitter.particle(0).size, 15.0f);
    emitter.update(0.25f, Vec2());
    // Half the life has now passed, so each value lies midway between its ends: size 20, rotation
    // 45. Blue starts and ends at 0.5 and must not drift.
    const Particle& p = emitter.particle(0);
    EXPECT_FLOAT_EQ(p.color.r, 0.5f);
    EXPECT_FLOAT_EQ(p.color.g, 0.5f);
    EXPECT_FLOAT_EQ(p.color.b, 0.5f);
    EXPECT_FLOAT_EQ(p.color.a, 0.5f);
    EXPECT_FLOAT_EQ(p.size, 20.0f);
    EXPECT_FLOAT_EQ(p.rotation, 45.0f);
}

TEST(ParticleEmitter, VariancesAndClampsAtBirth) {
    // rand = -1 everywhere: value - variance, clamped where the rules clamp.
    EmitterConfig c;
    c.maxParticles = 5;
    c.life = 2.5f;
    c.lifeVariance = 0.5f;
    c.duration = EmitterConfig::kForever;
    c.sourcePositionVariance = Vec2(5.0f, 7.0f);
    c.startColor = Color4F{0.2f, 0.9f, 0.5f, 0.5f};
    c.startColorVariance = Color4F{0.5f, 0.1f, 0.25f, 0.0f};
    c.finishColor = Color4F{0.1f, 0.1f, 0.1f, 0.1f};
    // The negative alpha variance is used as it stands: 0.1 + (-1) · (-0.5) = 0.6, so rand = -1
    // raises this channel while it lowers the others.
    c.finishColorVariance = Color4F{0.2f, 0.0f, 0.0f, -0.5f};
    c.startSize = 4.0f;
    c.startSizeVariance = 6.0f;
    c.finishSize = 8.0f;
    c.finishSizeVariance = 2.0f;
    c.startSpin = 10.0f;
    c.startSpinVariance = 5.0f;
    c.endSpin = 20.0f;
    c.endSpinVariance = 5.0f;
    c.angle = 90.0f;
    c.angleVariance = 90.0f;
    c.speed = 10.0f;
    c.speedVariance = 2.0f;
    ParticleEmitter emitter(c, constantRandom(-1.0f));
    emitter.update(0.5f, Vec2());  // 2 per second: one birth, stepped by 0.5 s
    ASSERT_EQ(emitter.count(), 1u);
    const Particle& p = emitter.particle(0);
    // The drawn life is 2.5 - 0.5 = 2 s, and the birth step has taken 0.5 s of it. The rate still
    // follows the configured 2.5 s: 5 / 2.5 = 2 per second.
    EXPECT_FLOAT_EQ(p.life, 2.0f);
    EXPECT_FLOAT_EQ(p.timeToLive, 1.5f);
    // The deltas hold the whole change over the life, not a change per second, so start plus delta
    // gives the finish value. Clamping comes before the delta is formed: size runs from 0 to 8 - 2
    // = 6, not from -2.
    const Color4F start = p.colorStart;
    const Color4F finish{start.r + p.colorDelta.r, start.g + p.colorDelta.g,
                         start.b + p.colorDelta.b, start.a + p.colorDelta.a};
    EXPECT_NEAR(start.r, 0.0f, 1e-6f);  // 0.2 - 0.5, clamped
    EXPECT_NEAR(start.g, 0.8f, 1e-6f);
    EXPECT_NEAR(start.b, 0.25f, 1e-6f);
    EXPECT_NEAR(start.a, 0.5f, 1e-6f);
    EXPECT_NEAR(finish.r, 0.0f, 1e-6f);  // 0.1 - 0.2, clamped
    EXPECT_NEAR(finish.g, 0.1f, 1e-6f);
    EXPECT_NEAR(finish.a, 0.6f, 1e-6f);
    EXPECT_NEAR(p.sizeStart, 0.0f, 1e-6f);  // 4 - 6, clamped
    EXPECT_NEAR(p.sizeStart + p.sizeDelta, 6.0f, 1e-6f);
    EXPECT_NEAR(p.rotationStart, 5.0f, 1e-6f);
    EXPECT_NEAR(p.rotationStart + p.rotationDelta, 15.0f, 1e-6f);
    // Direction 0 degrees at speed 8, one step of 0.5 s from (-5, -7).
    EXPECT_NEAR(p.velocity.x, 8.0f, 1e-4f);
    EXPECT_NEAR(p.velocity.y, 0.0f, 1e-4f);
    // -5 + 8 · 0.5 = -1 along x, while y stays at its starting -7 because the drawn angle is 90 -
    // 90 = 0.
    EXPECT_NEAR(p.position.x, -1.0f, 1e-4f);
    EXPECT_NEAR(p.position.y, -7.0f, 1e-4f);
}

TEST(ParticleEmitter, FinishSizeMinusOneKeepsTheBirthSize) {
    EmitterConfig c;
    c.maxParticles = 1;
    c.life = 1.0f;
    c.duration = EmitterConfig::kForever;
    c.startSize = 12.0f;
    c.startSizeVariance = 4.0f;
    c.finishSize = EmitterConfig::kSameAsStart;
    ParticleEmitter emitter(c, constantRandom(0.5f));
    // 0.875 s alone is short of the one second a birth takes; the next 0.125 s completes it and
    // leaves the newborn most of its 1 s life.
    emitter.update(1.0f - 0.125f, Vec2());
    emitter.update(0.125f, Vec2());
    ASSERT_EQ(emitter.count(), 1u);
    emitter.update(0.5f, Vec2());
    // The drawn birth size is kept, 12 + 0.5 · 4 = 14, not the configured 12. The check comes
    // 0.625 s into the life, when any change of size would show.
    EXPECT_FLOAT_EQ(emitter.particle(0).size, 14.0f);
}

TEST(ParticleEmitter, RotationIsDirFacesTheTravel) {
    EmitterConfig c;
    c.maxParticles = 1;
    c.life = 4.0f;
    c.duration = EmitterConfig::kForever;
    c.angle = 90.0f;  // straight up: clockwise spin of -90 degrees faces it
    c.speed = 10.0f;
    c.rotationIsDir = true;
    c.maxParticles = 2;  // one birth per 2 s
    ParticleEmitter emitter(c, constantRandom(0.0f));
    // Two particles over 4 s give 0.5 births per second, so this step completes exactly one. The
    // newborn is stepped by the same 2 s and has 2 s left.
    emitter.update(2.0f, Vec2());
    ASSERT_EQ(emitter.count(), 1u);
    EXPECT_NEAR(emitter.particle(0).rotationStart, -90.0f, 1e-4f);
    // rotationStart = rotationEnd in the file: the quad keeps facing its travel.
    EXPECT_NEAR(emitter.particle(0).rotation, -90.0f, 1e-4f);
}

TEST(ParticleEmitter, BirthTakesTheReferencePoint) {
    ParticleEmitter emitter(steadyConfig(EmitterConfig::kForever), constantRandom(0.0f));
    emitter.update(0.25f, Vec2(3.0f, 4.0f));
    emitter.update(0.25f, Vec2(5.0f, 6.0f));
    ASSERT_EQ(emitter.count(), 2u);
    // The reference is recorded at birth and left alone afterwards: the second update passes (5,
    // 6), yet the older particle still holds (3, 4).
    EXPECT_EQ(emitter.particle(0).reference, Vec2(3.0f, 4.0f));
    EXPECT_EQ(emitter.particle(1).reference, Vec2(5.0f, 6.0f));
}

TEST(ParticleEmitter, SetTotalParticlesResizesThePool) {
    ParticleEmitter emitter(steadyConfig(EmitterConfig::kForever), constantRandom(0.0f));
    for (int frame = 0; frame < 16; ++frame)
        emitter.update(0.25f, Vec2());
    ASSERT_EQ(emitter.count(), 7u);  // one birth per frame, each living 8 frames
    // Shrinking below the live count drops the surplus particles at once. The rate follows the new
    // size over the unchanged life: 3 / 2 = 1.5 per second.
    emitter.setTotalParticles(3);
    EXPECT_EQ(emitter.count(), 3u);
    EXPECT_EQ(emitter.totalParticles(), 3);
    EXPECT_DOUBLE_EQ(emitter.emissionRate(), 1.5);
    // A negative size is taken as zero, which leaves an empty pool.
    emitter.setTotalParticles(-5);
    EXPECT_EQ(emitter.totalParticles(), 0);
    EXPECT_EQ(emitter.count(), 0u);
}

}  // namespace
}  // namespace kiln
