#pragma once

#include <string>

#include "base/Types.h"

namespace kiln {
class AudioEngine;
class Node;
}  // namespace kiln

// What the treatment scenes share beside their parts: the scenes built on PatientScene and the
// fifth scene, which composes the parts without it, derive from it for these names. It holds no
// state.
struct SceneKit {
    // The engine's audio engine, where every scene sends its sounds.
    static kiln::AudioEngine* audio();
    // Sounds of the tools' and the buttons' common steps.
    static constexpr const char* kClickSound = "Click.mp3";
    static constexpr const char* kButtonSound = "btnpress.mp3";

    // Whether the bounding boxes of `a` and `b` meet; false when either is null.
    static bool overlaps(const kiln::Node* a, const kiln::Node* b);
    // Whether `point` (in the node's parent space) is in the node's bounding box; false for null.
    static bool contains(const kiln::Node* node, kiln::Vec2 point);
    // `pattern` with its "%d" replaced by `n` ("injury%d.png" with 3 is "injury3.png").
    static std::string numbered(const std::string& pattern, int n);
};
