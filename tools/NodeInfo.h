#pragma once

#include <string>

namespace kiln {
class Node;
class Scene;
}  // namespace kiln

namespace tuvrina::player {

// The engine type a node is, as dumps name it: Scene, Layer, Sprite, Menu, MenuItem,
// Particles, RenderTexture, ColorLayer or Node (the most derived of these that it is).
const char* engineTypeOf(const kiln::Node& node);
// The game's class of the node (its dynamic type, such as "Teeth_View"), or "" when the node
// is a plain engine object.
std::string gameClassOf(const kiln::Node& node);
// The class of a scene as the game knows it: the class of its layer (the scene's first
// child), else its own class or type; "none" for no scene.
std::string sceneClassOf(const kiln::Scene* scene);
// The image file a node shows: a sprite's texture, a menu item's normal image's texture;
// "" otherwise.
std::string imageOf(const kiln::Node& node);
// The .plist a particle system was made from; "" for other nodes.
std::string plistOf(const kiln::Node& node);

}  // namespace tuvrina::player
