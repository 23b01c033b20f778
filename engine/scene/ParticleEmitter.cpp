/*
 * Turns an emitter's plist dictionary into a checked EmitterConfig and simulates its particles,
 * with no drawing. The constructor sizes the pool; each update then converts elapsed time into
 * births, which fill the first free slots, and moves, ages and removes the live particles. Live
 * particles occupy the first m_count slots of m_particles, whose size is kept equal to
 * m_config.maxParticles. Stopping ends births only, while a reset drops the live particles and
 * restarts emission.
 */
#include "scene/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "storage/NumberText.h"
#include "storage/Plist.h"

namespace kiln {

namespace {

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// A GL enum from a number read as a double. Values that cannot be an enum become UINT_MAX,
// which the node reports as an unknown factor.
unsigned blendFactor(double value) {
    // The negated test also catches NaN, which fails both comparisons. It must come before the
    // cast, because converting an out-of-range double to unsigned is undefined.
    if (!(value >= 0.0 && value <= 65535.0))
        return ~0u;
    return static_cast<unsigned>(value);
}

}  // namespace

// Everything is read into a local config that is moved to `out` only at the end, so a failed read
// leaves `out` as it was.
bool EmitterConfig::fromPlist(const PlistValue& root, EmitterConfig& out, std::string& error) {
    if (!root.isDict()) {
        error = "the root object is not a dict";
        return false;
    }
    auto num = [&root](const char* key, double fallback = 0.0) {
        return root[key].asDouble(fallback);
    };
    auto flt = [&num](const char* key, double fallback = 0.0) {
        return static_cast<float>(num(key, fallback));
    };
    // Joins the prefix and a channel name into a key: "startColor" reads startColorRed,
    // startColorGreen, startColorBlue and startColorAlpha.
    auto color = [&flt](const std::string& prefix) {
        return Color4F{flt((prefix + "Red").c_str()), flt((prefix + "Green").c_str()),
                       flt((prefix + "Blue").c_str()), flt((prefix + "Alpha").c_str())};
    };

    EmitterConfig c;
    // Compared as a double without rounding, so 0.5 is refused instead of being truncated to
    // gravity mode.
    const double type = num("emitterType");
    if (type == 0.0) {
        c.mode = EmitterMode::Gravity;
    } else if (type == 1.0) {
        c.mode = EmitterMode::Radius;
    } else {
        error = "emitterType " + root["emitterType"].asString(std::to_string(type)) +
                " is neither 0 (gravity) nor 1 (radius)";
        return false;
    }

    const double maxParticles = num("maxParticles");
    // Runs before the cast to int below, which needs a value in range. The limit itself passes,
    // and so does NaN, since the comparison is false for it.
    if (maxParticles > kMaxParticlesLimit) {
        // The value as read (1e+30, inf): any integer cast of it may be out of range.
        error = "maxParticles " + formatDouble(maxParticles) + " is above the limit of " +
                std::to_string(kMaxParticlesLimit);
        return false;
    }
    // Negative or not a number: an empty pool.
    c.maxParticles = maxParticles >= 1.0 ? static_cast<int>(maxParticles) : 0;
    c.duration = num("duration");

    // Unlike emitterType, an unknown value is no error here: anything but 1 or 2 means Free.
    const double positionType = num("positionType");
    c.positionType = positionType == 1.0   ? PositionType::Relative
                     : positionType == 2.0 ? PositionType::Grouped
                                           : PositionType::Free;

    c.life = flt("particleLifespan");
    c.lifeVariance = flt("particleLifespanVariance");
    c.angle = flt("angle");
    c.angleVariance = flt("angleVariance");
    c.sourcePosition = {flt("sourcePositionx"), flt("sourcePositiony")};
    c.sourcePositionVariance = {flt("sourcePositionVariancex"), flt("sourcePositionVariancey")};

    c.startSize = flt("startParticleSize");
    c.startSizeVariance = flt("startParticleSizeVariance");
    c.finishSize = flt("finishParticleSize");
    c.finishSizeVariance = flt("finishParticleSizeVariance");
    c.startSpin = flt("rotationStart");
    c.startSpinVariance = flt("rotationStartVariance");
    c.endSpin = flt("rotationEnd");
    c.endSpinVariance = flt("rotationEndVariance");

    c.startColor = color("startColor");
    c.startColorVariance = color("startColorVariance");
    c.finishColor = color("finishColor");
    c.finishColorVariance = color("finishColorVariance");

    c.blendFunc.src = blendFactor(num("blendFuncSource", blend::kSrcAlpha));
    c.blendFunc.dst = blendFactor(num("blendFuncDestination", blend::kOneMinusSrcAlpha));
    c.textureFileName = root["textureFileName"].asString();
    c.textureImageData = root["textureImageData"].asString();
    c.yCoordFlipped = flt("yCoordFlipped", 1.0);
    c.rotationIsDir = root["rotationIsDir"].asBool(false);
    c.configName = root["configName"].asString();

    c.gravity = {flt("gravityx"), flt("gravityy")};
    c.speed = flt("speed");
    c.speedVariance = flt("speedVariance");
    c.radialAccel = flt("radialAcceleration");
    c.radialAccelVariance = flt("radialAccelVariance");
    c.tangentialAccel = flt("tangentialAcceleration");
    c.tangentialAccelVariance = flt("tangentialAccelVariance");

    c.maxRadius = flt("maxRadius");
    c.maxRadiusVariance = flt("maxRadiusVariance");
    c.minRadius = flt("minRadius");
    c.minRadiusVariance = flt("minRadiusVariance");
    c.rotatePerSecond = flt("rotatePerSecond");
    c.rotatePerSecondVariance = flt("rotatePerSecondVariance");

    if (c.textureFileName.empty() && c.textureImageData.empty()) {
        error = "it has neither textureFileName nor textureImageData";
        return false;
    }
    out = std::move(c);
    return true;
}

// An empty random source is replaced by one that returns 0, which cancels every variance. The
// clamp is repeated here because a config need not come from fromPlist.
ParticleEmitter::ParticleEmitter(EmitterConfig config, RandomSource random)
    : m_config(std::move(config)), m_random(std::move(random)) {
    if (!m_random)
        m_random = [] { return 0.0f; };
    m_config.maxParticles = std::clamp(m_config.maxParticles, 0, EmitterConfig::kMaxParticlesLimit);
    m_particles.resize(static_cast<std::size_t>(m_config.maxParticles));
}

// This rate keeps the pool about full: 100 particles living 2 s give 50 births per second. A
// lifespan of 0 or less counts as 0.01 s, so the same pool would get 10000 per second.
double ParticleEmitter::emissionRate() const {
    // A lifespan of 0 would make the rate infinite.
    const double life = m_config.life > 0.0f ? static_cast<double>(m_config.life) : 0.01;
    return m_config.maxParticles / life;
}

// Also changes the emission rate, which is derived from maxParticles. Resizing may move the pool,
// so pointers and references obtained earlier must not be kept across this call.
void ParticleEmitter::setTotalParticles(int total) {
    total = std::clamp(total, 0, EmitterConfig::kMaxParticlesLimit);
    m_config.maxParticles = total;
    m_particles.resize(static_cast<std::size_t>(total));
    m_count = std::min(m_count, m_particles.size());
}

void ParticleEmitter::stop() {
    m_active = false;
}

// The old slots need no clearing, since initParticle overwrites a slot entirely at birth.
void ParticleEmitter::reset() {
    m_active = true;
    m_count = 0;
    m_elapsed = 0.0;
    m_accumulator = 0.0;
}

// Births come before the stepping loop, so a new particle is already aged and moved by dt in the
// step that creates it.
void ParticleEmitter::update(float dt, Vec2 reference) {
    if (m_active) {
        const std::size_t capacity = m_particles.size();
        // While the pool is full no time is accumulated, so a long full spell does not end in a
        // burst. A free slot also implies a capacity of at least 1, hence a rate above zero for
        // the division below.
        if (m_count < capacity) {
            const double rate = emissionRate();
            m_accumulator += static_cast<double>(dt);
            // At 50 births per second, 0.05 s accumulated makes 2.5, so 2 are due. Those use up
            // 0.04 s and the other 0.01 s carries over to the next step.
            const double due = std::floor(m_accumulator * rate);
            const std::size_t freeSlots = capacity - m_count;
            const std::size_t n =
                due >= static_cast<double>(freeSlots) ? freeSlots : static_cast<std::size_t>(due);
            for (std::size_t i = 0; i < n; ++i)
                emit(reference);
            // Only births that took place are paid for. With 5 due and 3 free slots, the time of
            // the other 2 stays in the accumulator.
            m_accumulator -= static_cast<double>(n) / rate;
        }
        // Checked after emitting, so the step that passes the duration still makes its births. A
        // duration of 0 therefore gives one emitting step when dt is positive.
        m_elapsed += static_cast<double>(dt);
        if (m_config.duration != EmitterConfig::kForever && m_elapsed > m_config.duration) {
            stop();
        }
    }

    const bool gravityMode = m_config.mode == EmitterMode::Gravity;
    std::size_t i = 0;
    while (i < m_count) {
        Particle& p = m_particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.0f) {
            // The last live particle takes the free slot; order does not matter.
            p = m_particles[m_count - 1];
            // `i` stays put so that the particle just moved into this slot gets its own step in
            // this same pass.
            --m_count;
            continue;
        }
        if (gravityMode) {
            // A particle exactly at the origin has no outward direction; the zero vector avoids
            // dividing by zero and leaves gravity as its only acceleration.
            const float distance = p.position.length();
            const Vec2 radial = distance > 0.0f ? p.position / distance : Vec2();
            const Vec2 tangential(-radial.y, radial.x);
            const Vec2 acceleration =
                m_config.gravity + radial * p.radialAccel + tangential * p.tangentialAccel;
            p.velocity += acceleration * dt;
            p.position += p.velocity * dt;
        } else {
            // The position is rebuilt from angle and radius, replacing the spawn box offset. An
            // angle of 0 puts the particle at (-radius, 0), left of the origin.
            p.theta += p.omega * dt;
            p.radius += p.radiusDelta * dt;
            p.position = Vec2(-std::cos(p.theta) * p.radius, -std::sin(p.theta) * p.radius);
        }
        // Fraction of the life spent; timeToLive > 0 here, so life > 0.
        const float t = (p.life - p.timeToLive) / p.life;
        // Computed from the birth values rather than added up step by step, so rounding does not
        // build up: red going from 1 to 0.2 has delta -0.8 and is 0.6 at half life.
        p.color = Color4F{p.colorStart.r + p.colorDelta.r * t, p.colorStart.g + p.colorDelta.g * t,
                          p.colorStart.b + p.colorDelta.b * t, p.colorStart.a + p.colorDelta.a * t};
        p.size = std::max(0.0f, p.sizeStart + p.sizeDelta * t);
        p.rotation = p.rotationStart + p.rotationDelta * t;
        ++i;
    }
}

// The caller must make sure that a slot is free; there is no check here.
void ParticleEmitter::emit(Vec2 reference) {
    initParticle(m_particles[m_count++], reference);
}

// The random draws come in a fixed order (life, spawn box, colours, size, spin, direction,
// then the mode's values) so that a seeded source gives the same particles every run.
void ParticleEmitter::initParticle(Particle& p, Vec2 reference) {
    const EmitterConfig& c = m_config;
    // Slots are reused, and some fields are set in one mode only or under a condition, so
    // leftovers of the previous particle must go first.
    p = Particle();
    // A life clamped to 0 is removed by the stepping loop before anything divides by it.
    p.life = std::max(0.0f, c.life + c.lifeVariance * rand());
    p.timeToLive = p.life;
    // Separate statements fix x before y; C++ leaves the evaluation order of the arguments in
    // Vec2(...) unspecified.
    const float px = c.sourcePositionVariance.x * rand();
    const float py = c.sourcePositionVariance.y * rand();
    p.position = Vec2(px, py);
    p.reference = reference;

    Color4F start, finish;
    // Both ends are clamped before the delta is taken, which keeps the colours between them in
    // range too.
    start.r = clamp01(c.startColor.r + c.startColorVariance.r * rand());
    start.g = clamp01(c.startColor.g + c.startColorVariance.g * rand());
    start.b = clamp01(c.startColor.b + c.startColorVariance.b * rand());
    start.a = clamp01(c.startColor.a + c.startColorVariance.a * rand());
    finish.r = clamp01(c.finishColor.r + c.finishColorVariance.r * rand());
    finish.g = clamp01(c.finishColor.g + c.finishColorVariance.g * rand());
    finish.b = clamp01(c.finishColor.b + c.finishColorVariance.b * rand());
    finish.a = clamp01(c.finishColor.a + c.finishColorVariance.a * rand());
    p.colorStart = start;
    p.colorDelta =
        Color4F{finish.r - start.r, finish.g - start.g, finish.b - start.b, finish.a - start.a};
    p.color = start;

    const float s0 = std::max(0.0f, c.startSize + c.startSizeVariance * rand());
    // With kSameAsStart the variance is ignored and no number is drawn, so later draws move up by
    // one.
    const float s1 = c.finishSize == EmitterConfig::kSameAsStart
                         ? s0
                         : std::max(0.0f, c.finishSize + c.finishSizeVariance * rand());
    p.sizeStart = p.size = s0;
    p.sizeDelta = s1 - s0;

    float r0 = c.startSpin + c.startSpinVariance * rand();
    float r1 = c.endSpin + c.endSpinVariance * rand();
    // Gravity mode uses this as the heading of the velocity, radius mode as the starting angle.
    const float direction = degreesToRadians(c.angle + c.angleVariance * rand());

    if (c.mode == EmitterMode::Gravity) {
        const float speed = c.speed + c.speedVariance * rand();
        p.velocity = Vec2(std::cos(direction), std::sin(direction)) * speed;
        p.radialAccel = c.radialAccel + c.radialAccelVariance * rand();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVariance * rand();
        if (c.rotationIsDir) {
            // Turn the whole spin so the quad starts facing its travel and keeps the spin
            // the file gives it over its life.
            const float facing = -radiansToDegrees(std::atan2(p.velocity.y, p.velocity.x));
            // Negated above because atan2 grows counterclockwise and spin clockwise. Moving
            // straight up gives -90: a spin from 10 to 40 becomes -90 to -60, still 30 in all.
            r1 += facing - r0;
            r0 = facing;
        }
    } else {
        p.theta = direction;
        p.omega = degreesToRadians(c.rotatePerSecond + c.rotatePerSecondVariance * rand());
        p.radius = c.maxRadius + c.maxRadiusVariance * rand();
        // The radius changes at a constant rate to arrive at the end of life: from 100 to 20 over
        // 4 s is -20 per second. Otherwise radiusDelta stays 0.
        if (c.minRadius != EmitterConfig::kConstantRadius && p.life > 0.0f) {
            const float endRadius = c.minRadius + c.minRadiusVariance * rand();
            p.radiusDelta = (endRadius - p.radius) / p.life;
        }
    }
    p.rotationStart = p.rotation = r0;
    p.rotationDelta = r1 - r0;
}

}  // namespace kiln
