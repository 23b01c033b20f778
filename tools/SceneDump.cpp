/*
 * Turns a tree of nodes into JSON lines, handing each line to the caller's function as soon as it
 * is made. One recursive walk serves both dumps: it passes each node and its depth to a callback,
 * which describes the node at once or first compares its image and plist names with the patterns.
 * Describing a node also takes the root, because the last box is measured in the root's space.
 * Nothing is kept between calls.
 */
#include "SceneDump.h"

#include "Json.h"
#include "NodeInfo.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/Node.h"
#include "scene/Sprite.h"

namespace tuvrina::player {

namespace {

std::string rectJson(const kiln::Rect& r) {
    return jsonArray({jsonNumber(r.origin.x), jsonNumber(r.origin.y), jsonNumber(r.size.width),
                      jsonNumber(r.size.height)});
}

// Calls `each` for the nodes of `node`'s tree in drawing order, with their depth.
void visit(const kiln::Node& node, int depth,
           const std::function<void(const kiln::Node&, int depth)>& each) {
    // Both loops share one index, so this relies on the children being sorted by z: the first
    // child at 0 or above ends the part drawn before the parent. With z values -2, -1, 0, 3, two
    // children come first, then the node, then the other two.
    const auto& children = node.getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i)
        visit(*children[i], depth + 1, each);
    each(node, depth);
    for (; i < children.size(); ++i)
        visit(*children[i], depth + 1, each);
}

}  // namespace

std::string describeNode(const kiln::Node& node, int depth, const kiln::Node& root) {
    JsonObject o;
    o.add("depth", depth);
    o.add("type", engineTypeOf(node));
    // A name that comes back empty leaves its key out altogether, here and for image and plist, so
    // readers of the dump must allow for absent keys.
    if (std::string name = gameClassOf(node); !name.empty())
        o.add("class", name);
    if (std::string image = imageOf(node); !image.empty())
        o.add("image", image);
    if (std::string plist = plistOf(node); !plist.empty())
        o.add("plist", plist);
    o.add("x", node.getPositionX());
    o.add("y", node.getPositionY());
    o.addRaw("anchor",
             jsonArray({jsonNumber(node.getAnchorPoint().x), jsonNumber(node.getAnchorPoint().y)}));
    o.add("scaleX", node.getScaleX());
    o.add("scaleY", node.getScaleY());
    o.add("rotation", node.getRotation());
    // The flip keys are written for sprites only.
    if (const auto* sprite = dynamic_cast<const kiln::Sprite*>(&node)) {
        o.add("flipX", sprite->isFlipX());
        o.add("flipY", sprite->isFlipY());
    }
    o.add("opacity", static_cast<int>(node.getOpacity()));
    const kiln::Color3B& color = node.getColor();
    o.addRaw("color", jsonArray({std::to_string(color.r), std::to_string(color.g),
                                 std::to_string(color.b)}));
    o.add("visible", node.isVisible());
    o.add("z", node.getZOrder());
    o.add("tag", node.getTag());
    if (const auto* menu = dynamic_cast<const kiln::Menu*>(&node))
        o.add("enabled", menu->isEnabled());
    else if (const auto* item = dynamic_cast<const kiln::MenuItem*>(&node))
        o.add("enabled", item->isEnabled());
    o.addRaw("box", rectJson(node.getBoundingBox()));
    // The content rectangle taken to world space, then into the root's space (the scene may
    // itself be moved or squeezed by the screen fit).
    const kiln::Rect content(0, 0, node.getContentSize().width, node.getContentSize().height);
    // The right-hand transform acts first: node to world, then world to root. For the root itself
    // the two cancel out, so its box starts at 0, 0 with its own content size, up to rounding.
    const kiln::AffineTransform toRoot =
        root.worldToNodeTransform().concat(node.nodeToWorldTransform());
    o.addRaw("world", rectJson(toRoot.apply(content)));
    return o.str();
}

void dumpTree(const kiln::Node& root, const std::function<void(const std::string& line)>& line) {
    visit(root, 0,
          [&](const kiln::Node& node, int depth) { line(describeNode(node, depth, root)); });
}

void dumpMatching(const kiln::Node& root, const std::vector<std::string>& patterns,
                  const std::function<void(const std::string& line)>& line) {
    visit(root, 0, [&](const kiln::Node& node, int depth) {
        bool wanted = &node == &root;
        if (!wanted) {
            // The empty checks matter because the pattern "*" also matches an empty text; without
            // them it would select nodes that have neither image nor plist. With no patterns, only
            // the root is written. A match keeps its depth in the full tree, so depths may jump.
            const std::string image = imageOf(node), plist = plistOf(node);
            for (const std::string& pattern : patterns)
                wanted = wanted || (!image.empty() && globMatch(pattern, image)) ||
                         (!plist.empty() && globMatch(pattern, plist));
        }
        if (wanted)
            line(describeNode(node, depth, root));
    });
}

bool globMatch(std::string_view pattern, std::string_view text) {
    // Greedy with one step of backtracking to the last `*`: linear in practice, quadratic at
    // worst.
    std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (star != std::string_view::npos) {
            // Lets the last star swallow one more character and retries what follows it. For "a*c"
            // on "abcc", the star first takes nothing, then "b", then "bc", after which the final
            // "c" ends both pattern and text.
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    // The text is used up, so what is left of the pattern must match nothing: "ab**" accepts "ab",
    // while "ab?" does not.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

}  // namespace tuvrina::player
