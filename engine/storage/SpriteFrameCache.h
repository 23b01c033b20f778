#pragma once

#include <map>
#include <string>

#include "base/RefPtr.h"
#include "storage/SpriteFrame.h"

namespace kiln {

// Sprite frames by name, loaded from sprite-sheet plists. The first frame loaded under a
// name is kept.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Reads a sprite-sheet plist and its texture. Returns false (one log line) on failure.
    bool addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when the name is unknown.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    void removeUnusedSpriteFrames();

private:
    std::map<std::string, RefPtr<SpriteFrame>> m_frames;
};

}  // namespace kiln
