// The particle emitter from a plist: any bytes make a particle system or fail with one log
// line; a system made runs for a few frames without a fault.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "scene/ParticleSystem.h"
#include "storage/Plist.h"
#include "storage/TextureCache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kiln::fuzz::quietLog();
    kiln::PlistValue dict;
    std::string error;
    if (!kiln::parsePlist(data, size, dict, error))
        return 0;
    // textureFileName names nothing on disk here; the embedded image data is what is tried.
    if (kiln::ParticleSystem* system =
            kiln::ParticleSystem::createWithDictionary(dict, "fuzz/particles.plist")) {
        system->setPosition(100, 100);
        for (int frame = 0; frame < 30; ++frame)
            system->update(1.0f / 60.0f);
        system->stopSystem();
        system->update(0.5f);
        kiln::fuzz::require(
            system->getEmitter().config().maxParticles <= kiln::EmitterConfig::kMaxParticlesLimit,
            "the pool is above its limit");
    }
    kiln::fuzz::endOfInput();
    kiln::TextureCache::getInstance()->removeAllTextures();
    return 0;
}
