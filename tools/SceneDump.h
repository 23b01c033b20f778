#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// As dumpTree, but only `root` and then the nodes whose image or plist matches one of the
// `patterns` (globMatch), in the same order and form.
void dumpMatching(const kiln::Node& root, const std::vector<std::string>& patterns,
                  const std::function<void(const std::string& line)>& line);

// Whether `text` matches the glob `pattern`: `*` stands for any run of characters, `?` for
// one character, every other character for itself.
bool globMatch(std::string_view pattern, std::string_view text);

// The JSON object of one node as dumpTree writes it, `world` in the space of `root`.
std::string describeNode(const kiln::Node& node, int depth, const kiln::Node& root);

}  // namespace tuvrina::player
