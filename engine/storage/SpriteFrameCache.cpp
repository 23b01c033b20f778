/*
 * Loads sprite sheets into a map from names to frames. The plist is read first, its format number
 * checked and its texture fetched; then each frame dict whose name is not yet cached is translated
 * from its format's layout into a common description, from which one SpriteFrame is made and
 * stored under its name and aliases. Geometry strings go through BraceReader, which stops at the
 * first token that does not match. The map holds a counted reference per name, and the removal of
 * unused frames depends on that count.
 */
#include "storage/SpriteFrameCache.h"

#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

#include "base/Engine.h"
#include "base/Log.h"
#include "storage/NumberText.h"
#include "storage/Plist.h"
#include "storage/TextureCache.h"

namespace kiln {

namespace {

// Reads the brace notation of sheet strings one token at a time.
class BraceReader {
public:
    explicit BraceReader(std::string_view text) : m_text(text) {}

    // Consumes the character only on a match; skipped spaces stay consumed either way.
    bool symbol(char c) {
        skipSpace();
        if (m_pos >= m_text.size() || m_text[m_pos] != c)
            return false;
        ++m_pos;
        return true;
    }
    bool number(float& out) {
        double value = 0.0;
        std::size_t used = 0;
        // Leading whitespace needs no skipSpace() here, since the parser skips it and includes it
        // in `used`.
        if (!parseDoublePrefix(m_text.substr(m_pos), value, &used))
            return false;
        m_pos += used;
        out = static_cast<float>(value);
        // Tested after narrowing: 1e39 is a finite double but becomes infinite as a float, so it
        // is refused. `out` has been overwritten by then.
        return std::isfinite(out);
    }
    bool pair(float& a, float& b) {
        // The && chain is the parse order and ends at the first mismatch, so `a` may be set even
        // when the pair fails.
        return symbol('{') && number(a) && symbol(',') && number(b) && symbol('}');
    }
    bool atEnd() {
        skipSpace();
        return m_pos == m_text.size();
    }

private:
    void skipSpace() {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t'))
            ++m_pos;
    }

    // A view, not a copy, so the text must outlive the reader.
    std::string_view m_text;
    std::size_t m_pos = 0;
};

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string replaceExtension(const std::string& path, const std::string& extension) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder name: "ui.v2/sheet" becomes
    // "ui.v2/sheet.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return path + extension;
    }
    return path.substr(0, dot) + extension;
}

// Offset of a trimmed region's centre from the original's, y up, from a y-down colour rect.
Vec2 offsetFromSourceColorRect(const Rect& colorRect, const Size& original) {
    // For a 100 x 80 original and a colour rect {{10,20},{40,30}}, x is 10 + 20 - 50 = -20 and y
    // is 40 - (20 + 15) = 5: the trimmed centre lies 20 left of and 5 above the original's.
    return {colorRect.origin.x + colorRect.size.width * 0.5f - original.width * 0.5f,
            original.height * 0.5f - (colorRect.origin.y + colorRect.size.height * 0.5f)};
}

struct FrameDescription {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
    std::vector<std::string> aliases;
};

float number(const PlistValue& value) {
    return static_cast<float>(value.asDouble(0.0));
}

// Expects `format` already checked to be 0 to 3, as the default branch treats any other number as
// 3. Missing keys do not fail: they give null values, which read as zero, false or no aliases.
FrameDescription describeFrame(const PlistValue& frame, int format) {
    FrameDescription d;
    switch (format) {
        case 0:
            d.rect = Rect(number(frame["x"]), number(frame["y"]), number(frame["width"]),
                          number(frame["height"]));
            d.offset = Vec2(number(frame["offsetX"]), number(frame["offsetY"]));
            d.originalSize = Size(std::fabs(number(frame["originalWidth"])),
                                  std::fabs(number(frame["originalHeight"])));
            break;
        case 1:
        case 2:
            d.rect = SpriteFrameCache::parseRect(frame["frame"].asString());
            d.originalSize = SpriteFrameCache::parseSize(frame["sourceSize"].asString());
            // Format 1 shares this layout, but its frames stay upright even if they carry the key.
            if (format == 2)
                d.rotated = frame["rotated"].asBool(false);
            // An explicit offset wins. The fallback needs originalSize, so sourceSize has to be
            // read before this point.
            if (frame.has("offset")) {
                d.offset = SpriteFrameCache::parsePoint(frame["offset"].asString());
            } else if (frame.has("sourceColorRect")) {
                d.offset = offsetFromSourceColorRect(
                    SpriteFrameCache::parseRect(frame["sourceColorRect"].asString()),
                    d.originalSize);
            }
            break;
        default: {
            const Size size = SpriteFrameCache::parseSize(frame["spriteSize"].asString());
            const Rect textureRect = SpriteFrameCache::parseRect(frame["textureRect"].asString());
            // Only the origin comes from textureRect; the width and height are those of
            // spriteSize.
            d.rect = Rect(textureRect.origin, size);
            d.offset = SpriteFrameCache::parsePoint(frame["spriteOffset"].asString());
            d.originalSize = SpriteFrameCache::parseSize(frame["spriteSourceSize"].asString());
            d.rotated = frame["textureRotated"].asBool(false);
            if (const PlistValue::Array* aliases = frame["aliases"].asArray()) {
                for (const PlistValue& alias : *aliases) {
                    if (alias.isString())
                        d.aliases.push_back(alias.asString());
                }
            }
            break;
        }
    }
    // A sheet without an untrimmed size describes an untrimmed frame.
    if (d.originalSize.width == 0.0f && d.originalSize.height == 0.0f) {
        d.originalSize = d.rect.size;
    }
    return d;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    return Engine::get().obtain<SpriteFrameCache>(
        EnginePart::SpriteFrames, [] { return new SpriteFrameCache(); },
        Engine::destroyWithDelete<SpriteFrameCache>);
}

void SpriteFrameCache::destroyInstance() {
    if (Engine* engine = Engine::current())
        engine->drop(EnginePart::SpriteFrames);
}

Vec2 SpriteFrameCache::parsePoint(const std::string& text) {
    BraceReader reader(text);
    float a = 0.0f;
    float b = 0.0f;
    // Anything after the closing brace spoils the whole string: "{1,2}x" gives {0,0}, not {1,2}.
    if (!reader.pair(a, b) || !reader.atEnd())
        return {};
    return {a, b};
}

Size SpriteFrameCache::parseSize(const std::string& text) {
    const Vec2 p = parsePoint(text);
    return {p.x, p.y};
}

Rect SpriteFrameCache::parseRect(const std::string& text) {
    BraceReader reader(text);
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    if (!(reader.symbol('{') && reader.pair(x, y) && reader.symbol(',') && reader.pair(w, h) &&
          reader.symbol('}') && reader.atEnd())) {
        return {};
    }
    return {x, y, w, h};
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    PlistValue root;
    if (!loadPlistFile(plist, root))
        return false;
    const PlistValue::Dict* frames = root["frames"].asDict();
    if (!frames) {
        logError("Cannot read sprite sheet %s: it has no frames dict", plist.c_str());
        return false;
    }
    const PlistValue& metadata = root["metadata"];
    // A sheet without metadata or without a format number is read as format 0.
    const std::int64_t format = metadata["format"].asInt(0);
    if (format < 0 || format > 3) {
        logError("Cannot read sprite sheet %s: unknown format %lld", plist.c_str(),
                 static_cast<long long>(format));
        return false;
    }
    std::string textureFile = metadata["textureFileName"].asString();
    if (textureFile.empty()) {
        // Without a texture name, "sheets/hero.plist" looks for "sheets/hero.png". A given
        // relative name is joined to the plist's folder, and one starting with a slash is used
        // unchanged.
        textureFile = replaceExtension(plist, ".png");
    } else if (textureFile.front() != '/') {
        textureFile = folderOf(plist) + textureFile;
    }
    // The texture cache logs the one line naming the texture when it cannot be loaded.
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    // Leaving here, before the loop, means a failed load adds no frames.
    if (!texture)
        return false;

    for (const auto& [name, frameValue] : *frames) {
        // One malformed entry is passed over without failing the rest of the sheet.
        if (!frameValue.isDict())
            continue;
        // Skipping a taken name also skips its aliases, so they are not added even if they are
        // free.
        if (m_frames.count(name) > 0)
            continue;
        const FrameDescription d = describeFrame(frameValue, static_cast<int>(format));
        SpriteFrame* frame =
            SpriteFrame::create(texture, d.rect, d.rotated, d.offset, d.originalSize);
        addSpriteFrame(frame, name);
        // Aliases share the one frame object rather than getting copies, and an alias that is
        // already taken keeps its earlier frame.
        for (const std::string& alias : d.aliases)
            addSpriteFrame(frame, alias);
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame)
        return;
    // emplace leaves an existing entry untouched, which is what makes the first frame under a name
    // stay.
    m_frames.emplace(name, frame);
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    const auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    const auto it = m_frames.find(name);
    if (it == m_frames.end())
        return;
    // Holds the reference until the function returns, so if it was the last one the frame is
    // destroyed after the erase, when the map is consistent again.
    RefPtr<SpriteFrame> keep = std::move(it->second);
    m_frames.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
    // The frames are released with this local map on return, when m_frames is already empty. The
    // clear() is needed because a moved-from map is not guaranteed to be empty.
    auto frames = std::move(m_frames);
    m_frames.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A frame cached under aliases holds one cache reference per name.
    std::map<const SpriteFrame*, unsigned> cacheReferences;
    for (const auto& entry : m_frames)
        ++cacheReferences[entry.second.get()];
    // Collects the references instead of dropping them during the loop. For a frame under two
    // names and held nowhere else, both counts are 2; releasing at the first name would lower the
    // live count to 1, and the second name would no longer match and would stay cached.
    std::vector<RefPtr<SpriteFrame>> unused;
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        // Equal counts mean that every reference comes from this map; one outside holder makes the
        // live count larger and keeps the frame under all its names.
        if (it->second->referenceCount() == cacheReferences[it->second.get()]) {
            unused.push_back(std::move(it->second));
            it = m_frames.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace kiln
