#pragma once

#include <map>
#include <string>

#include "base/RefPtr.h"
#include "storage/SpriteFrame.h"

namespace kiln {

// Sprite frames by name, loaded from sprite-sheet plists (formats 0 to 3, rotated frames,
// trimming offsets, aliases). The first frame loaded under a name is kept.
class SpriteFrameCache {
public:
    // The engine's (base/Engine.h), made on first use; never null.
    static SpriteFrameCache* getInstance();
    // Deletes it now (the engine keeps the rest); the next getInstance() makes a new one.
    static void destroyInstance();

    // Reads a sprite-sheet plist and its texture (metadata's textureFileName, else the plist's
    // name with ".png", relative to the plist's folder) through the texture cache. Returns
    // false (one log line) when the plist or texture cannot be read or the sheet is not one.
    bool addSpriteFramesWithFile(const std::string& plist);
    // Ignored when the name is taken or the frame is null.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when the name is unknown.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    // Removes the frames that nothing but the cache references.
    void removeUnusedSpriteFrames();
    std::size_t frameCount() const { return m_frames.size(); }

    // Sheet strings: "{a,b}" and "{{x,y},{w,h}}", decimals and spaces allowed. A malformed
    // string reads as zero.
    static Vec2 parsePoint(const std::string& text);
    static Size parseSize(const std::string& text);
    static Rect parseRect(const std::string& text);

private:
    std::map<std::string, RefPtr<SpriteFrame>> m_frames;
};

}  // namespace kiln
