#include "scene/ParticleSystem.h"

#include "base/Base64.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/Log.h"
#include "base/Random.h"
#include "storage/FileUtils.h"
#include "storage/Image.h"
#include "storage/Plist.h"
#include "storage/TextureCache.h"

namespace kiln {

namespace {

// An embedded texture larger than this once inflated is refused rather than allocated.
constexpr std::size_t kMaxInflatedBytes = 32u * 1024u * 1024u;

// Inflates gzip or zlib data (the header tells which). False with a reason otherwise.
bool inflateAuto(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out,
                 std::string& error) {
    z_stream stream{};
    // 15 window bits, +32: detect a gzip or a zlib header.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        error = "the decompressor could not start";
        return false;
    }
    stream.next_in = in.data();
    stream.avail_in = static_cast<uInt>(in.size());
    out.assign(std::max<std::size_t>(in.size() * 4, 4096), 0);
    int status = Z_OK;
    while (status == Z_OK) {
        if (stream.total_out == out.size()) {
            if (out.size() >= kMaxInflatedBytes) {
                inflateEnd(&stream);
                error = "inflates to more than 32 MB";
                return false;
            }
            out.resize(std::min(out.size() * 2, kMaxInflatedBytes));
        }
        stream.next_out = out.data() + stream.total_out;
        stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
        status = inflate(&stream, Z_NO_FLUSH);
        // Out of input before the end of the stream: the data is cut short.
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            break;
        if (status == Z_BUF_ERROR)
            status = Z_OK;
    }
    const bool ended = status == Z_STREAM_END;
    if (status == Z_BUF_ERROR) {
        error = "is cut short";
    } else if (!ended) {
        error = std::string("does not inflate (") + (stream.msg ? stream.msg : "bad data") + ")";
    }
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return ended;
}

bool isBlendFactor(unsigned f) {
    return f == blend::kZero || f == blend::kOne ||
           (f >= blend::kSrcColor && f <= blend::kSrcAlphaSaturate);
}

std::string folderOf(const std::string& file) {
    const auto slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

float randomMinusOneToOne() {
    return static_cast<float>(Random::uniform01() * 2.0 - 1.0);
}

std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// The texture of an emitter file: the named file first, the embedded image second. Null
// after logging one line when neither gives a texture.
Texture2D* loadEmitterTexture(const EmitterConfig& config, const std::string& plistFile) {
    TextureCache* cache = TextureCache::getInstance();
    FileUtils* files = FileUtils::getInstance();
    std::string named;
    if (!config.textureFileName.empty()) {
        named = config.textureFileName.front() == '/'
                    ? config.textureFileName
                    : folderOf(plistFile) + config.textureFileName;
        // Only a file that exists is asked for, so that a file relying on its embedded
        // image logs nothing about the missing one.
        if (cache->textureForKey(named) || files->isFileExist(named)) {
            if (Texture2D* texture = cache->addImage(named))
                return texture;
        }
    }
    if (config.textureImageData.empty()) {
        logError("Cannot create particle system %s: its texture %s is missing or unreadable",
                 plistFile.c_str(), named.c_str());
        return nullptr;
    }

    // The embedded image is cached under the named file when there is one (it stands for
    // that file), else under the plist's own name.
    const std::string key = named.empty() ? plistFile + "#textureImageData" : named;
    if (Texture2D* cached = cache->textureForKey(key))
        return cached;

    std::vector<std::uint8_t> compressed, png;
    std::string error;
    if (!decodeBase64(config.textureImageData, compressed) || compressed.empty()) {
        logError("Cannot create particle system %s: textureImageData is not valid Base64",
                 plistFile.c_str());
        return nullptr;
    }
    if (!inflateAuto(compressed, png, error)) {
        logError("Cannot create particle system %s: textureImageData %s", plistFile.c_str(),
                 error.c_str());
        return nullptr;
    }
    Image image;
    // The image reader logs its own line, naming the plist.
    if (!image.loadPngData(png.data(), png.size(), plistFile + " (textureImageData)")) {
        return nullptr;
    }
    return cache->addImage(image, key);
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return createWithMaker(plistFile, nullptr);
}

ParticleSystem* ParticleSystem::createWithMaker(const std::string& plistFile, Maker make) {
    PlistValue root;
    // loadPlistFile logs a missing, malformed or binary file.
    if (!loadPlistFile(plistFile, root))
        return nullptr;
    return createWithDictionary(root, plistFile, make);
}

ParticleSystem* ParticleSystem::createWithDictionary(const PlistValue& dict,
                                                     const std::string& plistFile) {
    return createWithDictionary(dict, plistFile, nullptr);
}

ParticleSystem* ParticleSystem::createWithDictionary(const PlistValue& dict,
                                                     const std::string& plistFile, Maker make) {
    EmitterConfig config;
    std::string error;
    if (!EmitterConfig::fromPlist(dict, config, error)) {
        logError("Cannot create particle system %s: %s", plistFile.c_str(), error.c_str());
        return nullptr;
    }
    Texture2D* texture = loadEmitterTexture(config, plistFile);
    if (!texture)
        return nullptr;

    BlendFunc blend = config.blendFunc;
    if (!isBlendFactor(blend.src) || !isBlendFactor(blend.dst) ||
        blend.dst == blend::kSrcAlphaSaturate) {
        logWarn("Particle system %s: blend factors %u/%u are not GL blend factors; using 770/771",
                plistFile.c_str(), blend.src, blend.dst);
        blend = BlendFunc::alphaNonPremultiplied();
    }

    ParticleSystem* system = make ? make(config) : new ParticleSystem(config);
    if (!system)
        return nullptr;
    system->m_blend = blendForStraightAlpha(blend);
    system->m_plistFile = plistFile;
    system->m_texture = texture;
    if (!system->init()) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

ParticleSystem::ParticleSystem(const EmitterConfig& config)
    : m_emitter(config, randomMinusOneToOne),
      m_positionType(config.positionType),
      m_quads(static_cast<std::size_t>(m_emitter.totalParticles())) {}

ParticleSystem::~ParticleSystem() = default;

BlendFunc ParticleSystem::blendForStraightAlpha(const BlendFunc& fromFile) {
    // Premultiplied-alpha blending on straight-alpha pixels would add the colour of
    // transparent texels; SRC_ALPHA gives the intended result.
    if (fromFile == BlendFunc::alphaPremultiplied())
        return BlendFunc::alphaNonPremultiplied();
    return fromFile;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Cleanup unschedules the update; a system that enters a scene again resumes stepping.
    if (!m_updateScheduled)
        scheduleUpdate();
}

void ParticleSystem::stopSystem() {
    m_emitter.stop();
}

void ParticleSystem::resetSystem() {
    m_emitter.reset();
}

void ParticleSystem::setTotalParticles(int total) {
    m_emitter.setTotalParticles(total);
    m_quads.resize(static_cast<std::size_t>(m_emitter.totalParticles()));
}

Vec2 ParticleSystem::referencePoint() const {
    switch (m_positionType) {
        case PositionType::Free:
            return nodeToWorldTransform().apply(origin());
        case PositionType::Relative:
            return nodeToParentTransform().apply(origin());
        case PositionType::Grouped:
            break;
    }
    return origin();
}

AffineTransform ParticleSystem::referenceToNode() const {
    switch (m_positionType) {
        case PositionType::Free:
            return worldToNodeTransform();
        case PositionType::Relative:
            return parentToNodeTransform();
        case PositionType::Grouped:
            break;
    }
    return AffineTransform::identity();
}

Vec2 ParticleSystem::particlePositionInNodeSpace(std::size_t index) const {
    const Particle& p = m_emitter.particle(index);
    return referenceToNode().apply(p.reference) + p.position;
}

void ParticleSystem::update(float dt) {
    m_emitter.update(dt, referencePoint());
    if (m_autoRemoveOnFinish && m_emitter.isFinished() && m_parent) {
        // The parent may hold the last reference: nothing may touch this object afterwards.
        removeFromParent(true);
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const std::size_t count = m_emitter.count();
    if (count == 0 || !m_texture)
        return;

    const AffineTransform toNode = referenceToNode();
    const float opacity = static_cast<float>(getDisplayedOpacity()) / 255.0f;
    // A file written with yCoordFlipped -1 stores its texture upside down.
    const bool flipV = m_emitter.config().yCoordFlipped < 0.0f;
    const float vTop = flipV ? 1.0f : 0.0f;
    const float vBottom = flipV ? 0.0f : 1.0f;

    for (std::size_t i = 0; i < count; ++i) {
        const Particle& p = m_emitter.particle(i);
        const Vec2 centre = toNode.apply(p.reference) + p.position;
        const float half = p.size * 0.5f;
        // Clockwise on screen (y up): (x, y) -> (x·cos + y·sin, -x·sin + y·cos).
        const float radians = degreesToRadians(p.rotation);
        const float cosR = std::cos(radians) * half;
        const float sinR = std::sin(radians) * half;
        auto corner = [&](float sx, float sy) {
            return nodeToWorld.apply(
                Vec2(centre.x + sx * cosR + sy * sinR, centre.y - sx * sinR + sy * cosR));
        };
        const Color4B color{toByte(p.color.r), toByte(p.color.g), toByte(p.color.b),
                            toByte(p.color.a * opacity)};
        Quad& q = m_quads[i];
        const Vec2 bl = corner(-1.0f, -1.0f), br = corner(1.0f, -1.0f);
        const Vec2 tl = corner(-1.0f, 1.0f), tr = corner(1.0f, 1.0f);
        q.bl = {bl.x, bl.y, color, 0.0f, vBottom};
        q.br = {br.x, br.y, color, 1.0f, vBottom};
        q.tl = {tl.x, tl.y, color, 0.0f, vTop};
        q.tr = {tr.x, tr.y, color, 1.0f, vTop};
    }
    renderer.drawQuads(m_texture.get(), m_blend, m_quads.data(), count);
}

}  // namespace kiln
