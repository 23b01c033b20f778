#pragma once

#include <string>

#include "QELNodeOps.h"
#include "scene/ParticleSystem.h"

// A particle system with the toolkit's vocabulary. Every QELParticle is made by particleAdd
// (an engine particle system is not one).
class QELParticle : public QELNodeOps<kiln::ParticleSystem> {
public:
    // System loaded from `plistFile` at (x, y), added to `parent` (retained there) and
    // returned autoreleased; null (one log line from the engine, nothing added) when the file
    // or its texture cannot be read.
    static QELParticle* particleAdd(kiln::Node* parent, const std::string& plistFile, float x,
                                    float y);
    // Not supported: logs the assertion "QELParticle: particle change not implemented." and
    // changes nothing.
    void particleChange(const std::string& plistFile);

    // Inverted here, unlike the other node classes: true while the system is hidden.
    bool fetchHidden() const { return !isVisible(); }

protected:
    explicit QELParticle(const kiln::EmitterConfig& config) : QELNodeOps(config) {}
    ~QELParticle() override = default;

private:
    static kiln::ParticleSystem* make(const kiln::EmitterConfig& config);
};
