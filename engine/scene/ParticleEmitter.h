#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/Types.h"

namespace kiln {

class PlistValue;

// How particles move: under gravity with radial and tangential accelerations, or on a
// spiral around the emitter's origin.
enum class EmitterMode { Gravity, Radius };

// What particles stay attached to once emitted. Free: the world (they stay behind when the
// emitter moves); Relative: the emitter's parent; Grouped: the emitter itself.
enum class PositionType { Free, Relative, Grouped };

// The contents of an emitter .plist. Angles are in degrees, lengths in points, times in
// seconds, colours 0-1. A value and its variance describe value + variance·rand, rand being
// uniform in [-1, 1].
struct EmitterConfig {
    // Largest maxParticles a file may ask for; the pool is allocated up front.
    static constexpr int kMaxParticlesLimit = 65536;

    EmitterMode mode = EmitterMode::Gravity;
    PositionType positionType = PositionType::Free;
    int maxParticles = 0;
    // Emission time; kForever (-1) emits until stopped.
    static constexpr double kForever = -1.0;
    double duration = 0.0;

    float life = 0.0f, lifeVariance = 0.0f;
    float angle = 0.0f, angleVariance = 0.0f;
    // The file's origin (informational: the node's position places the emitter) and the
    // half-widths of the spawn box around the origin.
    Vec2 sourcePosition, sourcePositionVariance;

    // kSameAsStart (-1) as finish size keeps the birth size.
    static constexpr float kSameAsStart = -1.0f;
    float startSize = 0.0f, startSizeVariance = 0.0f;
    float finishSize = 0.0f, finishSizeVariance = 0.0f;
    // Spin of the quad, positive clockwise on screen.
    float startSpin = 0.0f, startSpinVariance = 0.0f;
    float endSpin = 0.0f, endSpinVariance = 0.0f;
    Color4F startColor, startColorVariance, finishColor, finishColorVariance;

    // GL blend factors exactly as in the file.
    BlendFunc blendFunc;
    std::string textureFileName;
    // Base64 text of a gzip- or zlib-compressed PNG; empty when the file has none.
    std::string textureImageData;
    float yCoordFlipped = 1.0f;
    bool rotationIsDir = false;
    std::string configName;

    // Gravity mode.
    Vec2 gravity;
    float speed = 0.0f, speedVariance = 0.0f;
    float radialAccel = 0.0f, radialAccelVariance = 0.0f;
    float tangentialAccel = 0.0f, tangentialAccelVariance = 0.0f;

    // Radius mode. kConstantRadius (-1) as minRadius keeps the birth radius.
    static constexpr float kConstantRadius = -1.0f;
    float maxRadius = 0.0f, maxRadiusVariance = 0.0f;
    float minRadius = 0.0f, minRadiusVariance = 0.0f;
    float rotatePerSecond = 0.0f, rotatePerSecondVariance = 0.0f;

    // Reads the emitter dictionary; every missing key keeps its default. Returns false with
    // one sentence in `error` for a root that is not a dict, an emitterType other than 0 or 1,
    // maxParticles above kMaxParticlesLimit, or a file with neither textureFileName nor
    // textureImageData.
    [[nodiscard]] static bool fromPlist(const PlistValue& root, EmitterConfig& out,
                                        std::string& error);
};

// One live particle. `position` is the offset from the emitter's origin at birth, in the
// emitter's space; `reference` is where that origin was at birth (its meaning depends on
// the position type, see ParticleEmitter::update).
struct Particle {
    Vec2 position;
    Vec2 reference;
    Color4F color, colorStart, colorDelta;
    float size = 0.0f, sizeStart = 0.0f, sizeDelta = 0.0f;
    float rotation = 0.0f, rotationStart = 0.0f, rotationDelta = 0.0f;
    float life = 0.0f;        // total life at birth
    float timeToLive = 0.0f;  // what remains of it

    // Gravity mode.
    Vec2 velocity;
    float radialAccel = 0.0f, tangentialAccel = 0.0f;

    // Radius mode (angles in radians).
    float theta = 0.0f, omega = 0.0f;
    float radius = 0.0f, radiusDelta = 0.0f;
};

// The simulation of an emitter, independent of the scene graph: a pool of maxParticles
// particles allocated once, emission at maxParticles / life per second while active, and
// the per-step motion of the two modes.
class ParticleEmitter {
public:
    // Uniform random numbers in [-1, 1].
    using RandomSource = std::function<float()>;

    ParticleEmitter(EmitterConfig config, RandomSource random);

    // One frame: emits while active (births take `reference` as their reference point), ends
    // emission once the duration is exceeded, then steps every live particle by dt and
    // removes the ones whose life is over.
    void update(float dt, Vec2 reference);

    // Ends emission; live particles run out their lives.
    void stop();
    // Starts emitting afresh: no particles, elapsed time and accumulator at zero.
    void reset();
    bool isActive() const { return m_active; }
    // Stopped and empty.
    bool isFinished() const { return !m_active && m_count == 0; }

    std::size_t count() const { return m_count; }
    const Particle* particles() const { return m_particles.data(); }
    const Particle& particle(std::size_t index) const { return m_particles[index]; }

    const EmitterConfig& config() const { return m_config; }
    // Resizes the pool (clamped to 0..kMaxParticlesLimit); particles beyond it are dropped.
    void setTotalParticles(int total);
    int totalParticles() const { return m_config.maxParticles; }
    // Particles per second.
    double emissionRate() const;
    double elapsed() const { return m_elapsed; }

private:
    void emit(Vec2 reference);
    void initParticle(Particle& p, Vec2 reference);
    float rand() { return m_random(); }

    EmitterConfig m_config;
    RandomSource m_random;
    std::vector<Particle> m_particles;
    std::size_t m_count = 0;
    bool m_active = true;
    double m_elapsed = 0.0;
    double m_accumulator = 0.0;
};

}  // namespace kiln
