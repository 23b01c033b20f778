/*
 * Stateless helpers for the treatment scenes: bounding box tests that accept null nodes, access to
 * the audio engine, and file names built from a number.
 */
#include "SceneKit.h"

#include "audio/AudioEngine.h"
#include "scene/Node.h"

kiln::AudioEngine* SceneKit::audio() {
    return kiln::AudioEngine::getInstance();
}

bool SceneKit::overlaps(const kiln::Node* a, const kiln::Node* b) {
    return a && b && a->getBoundingBox().intersectsRect(b->getBoundingBox());
}

bool SceneKit::contains(const kiln::Node* node, kiln::Vec2 point) {
    return node && node->getBoundingBox().containsPoint(point);
}

std::string SceneKit::numbered(const std::string& pattern, int n) {
    std::string name = pattern;
    // Just the first "%d" is replaced; a pattern without one comes back unchanged.
    if (const std::size_t at = name.find("%d"); at != std::string::npos)
        name.replace(at, 2, std::to_string(n));
    return name;
}
