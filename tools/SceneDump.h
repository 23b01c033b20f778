#pragma once

#include <functional>
#include <string>

namespace kiln {
class Node;
}

namespace tuvrina::player {

// Writes one JSON object per node of `root`'s tree in drawing order (children with negative
// z before their parent, the others after it), each given to `line`: depth (root 0), type,
// class (game classes only), image (sprites and image menu items), plist (particles), x, y,
// anchor [x, y], scaleX, scaleY, rotation, opacity, visible, z, tag, enabled (menus and
// items), box (bounding box in the parent's space, [x, y, w, h]) and world (the same box in
// the coordinates of `root`).
void dumpTree(const kiln::Node& root, const std::function<void(const std::string& line)>& line);

// The JSON object of one node as dumpTree writes it, `world` in the space of `root`.
std::string describeNode(const kiln::Node& node, int depth, const kiln::Node& root);

}  // namespace tuvrina::player
