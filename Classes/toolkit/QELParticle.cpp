#include "QELParticle.h"

#include "base/Log.h"

kiln::ParticleSystem* QELParticle::make(const kiln::EmitterConfig& config) {
    return new QELParticle(config);
}

QELParticle* QELParticle::particleAdd(kiln::Node* parent, const std::string& plistFile, float x,
                                      float y) {
    // The engine builds the object through make, so it really is a QELParticle.
    auto* system = static_cast<QELParticle*>(createWithMaker(plistFile, &QELParticle::make));
    if (!system)
        return nullptr;
    system->setPosition(kiln::Vec2(x, y));
    if (parent)
        parent->addChild(system);
    return system;
}

void QELParticle::particleChange(const std::string& /*plistFile*/) {
    KILN_ASSERT(false, "QELParticle: particle change not implemented.");
}
