#pragma once

#include <string>
#include <vector>

#include "base/RefPtr.h"
#include "render/Renderer.h"
#include "scene/Node.h"
#include "scene/ParticleEmitter.h"
#include "storage/Texture2D.h"

namespace kiln {

class PlistValue;

// A particle emitter read from a .plist, drawn as one textured square quad per particle.
// The node's position places the emitter's origin. While the node is in a running scene the
// emitter is stepped every frame; it emits for the file's duration (or until stopped) and
// is finished once stopped with no particle left, when it can remove itself from its parent.
class ParticleSystem : public Node {
public:
    // Loads `plistFile` through FileUtils and its texture: textureFileName relative to the
    // plist's folder through the texture cache, else the embedded textureImageData. Null and
    // one log line naming the file when it is missing, malformed or rejected.
    static ParticleSystem* create(const std::string& plistFile);
    // The same from a dictionary already read; `plistFile` names it in log lines and gives
    // the folder that textureFileName is relative to.
    static ParticleSystem* createWithDictionary(const PlistValue& dict,
                                                const std::string& plistFile);

    // Ends emission; live particles run out their lives.
    void stopSystem();
    // Starts emitting afresh with no particles.
    void resetSystem();
    bool isActive() const { return m_emitter.isActive(); }
    // Stopped with no particle left.
    bool isFinished() const { return m_emitter.isFinished(); }
    std::size_t getParticleCount() const { return m_emitter.count(); }
    // Pool capacity (maxParticles); also sets the emission rate.
    int getTotalParticles() const { return m_emitter.totalParticles(); }
    void setTotalParticles(int total);
    double getDuration() const { return m_emitter.config().duration; }

    // When set, the system removes itself from its parent (with cleanup) once finished.
    void setAutoRemoveOnFinish(bool autoRemove) { m_autoRemoveOnFinish = autoRemove; }
    bool isAutoRemoveOnFinish() const { return m_autoRemoveOnFinish; }

    // Applies to particles born from now on.
    void setPositionType(PositionType type) { m_positionType = type; }
    PositionType getPositionType() const { return m_positionType; }

    // The blend function as drawn: the file's pair mapped for straight-alpha textures.
    void setBlendFunc(const BlendFunc& blend) { m_blend = blend; }
    const BlendFunc& getBlendFunc() const { return m_blend; }
    // Maps a file's blend pair to the engine's straight-alpha textures: 1/771 (meant for
    // premultiplied textures) becomes 770/771; other pairs are kept.
    static BlendFunc blendForStraightAlpha(const BlendFunc& fromFile);

    void setTexture(Texture2D* texture) { m_texture = texture; }
    Texture2D* getTexture() const { return m_texture.get(); }

    const ParticleEmitter& getEmitter() const { return m_emitter; }
    // The .plist the system was made from, as it was named ("" when made from a dictionary
    // without a name); for dumps and traces.
    const std::string& getPlistFile() const { return m_plistFile; }
    // Where particle `index` is in this node's space now, after its position type.
    Vec2 particlePositionInNodeSpace(std::size_t index) const;

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    void onEnter() override;
    const char* typeName() const override { return "Particles"; }

protected:
    // For subclasses that need instances of their own class: loads `plistFile` as create
    // does, but the object is allocated by `make` from the file's configuration (and then
    // initialised here). Null, with the same log lines as create, on failure.
    using Maker = ParticleSystem* (*)(const EmitterConfig& config);
    static ParticleSystem* createWithMaker(const std::string& plistFile, Maker make);
    static ParticleSystem* createWithDictionary(const PlistValue& dict,
                                                const std::string& plistFile, Maker make);

    explicit ParticleSystem(const EmitterConfig& config);
    ~ParticleSystem() override;

    // The emitter's origin in node space: where the node's position puts it.
    Vec2 origin() const { return getAnchorPointInPoints(); }
    // The point births store, in the space of the position type (world, parent, node).
    Vec2 referencePoint() const;
    // Maps a reference point stored at birth into node space now.
    AffineTransform referenceToNode() const;

    ParticleEmitter m_emitter;
    PositionType m_positionType;
    BlendFunc m_blend;
    RefPtr<Texture2D> m_texture;
    bool m_autoRemoveOnFinish = false;
    std::string m_plistFile;
    // One quad per pool slot, allocated with the pool so drawing allocates nothing.
    std::vector<Quad> m_quads;
};

}  // namespace kiln
