/*
 * Describes a scene node in words: its engine type, its game class, its image and its particle
 * file. The answers come from the node's runtime type, through dynamic_cast and the demangled type
 * name, so they hold for a plain Node reference. Nodes are only read, and a question that does not
 * apply to a node gives an empty string.
 */
#include "NodeInfo.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "scene/Layer.h"
#include "scene/LayerColor.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/Node.h"
#include "scene/ParticleSystem.h"
#include "scene/RenderTexture.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "storage/Texture2D.h"

namespace tuvrina::player {

namespace {

std::string demangled(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer that the caller owns, hence free as the deleter. If
    // demangling fails, the raw type name is returned.
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

const char* engineTypeOf(const kiln::Node& node) {
    const kiln::Node* n = &node;
    // dynamic_cast also accepts subclasses, so a game class is reported as the engine type it
    // derives from. The first match wins: a type must be tested before any of its own bases.
    if (dynamic_cast<const kiln::Scene*>(n))
        return "Scene";
    if (dynamic_cast<const kiln::ParticleSystem*>(n))
        return "Particles";
    if (dynamic_cast<const kiln::RenderTexture*>(n))
        return "RenderTexture";
    if (dynamic_cast<const kiln::LayerColor*>(n))
        return "ColorLayer";
    if (dynamic_cast<const kiln::Menu*>(n))
        return "Menu";
    if (dynamic_cast<const kiln::Layer*>(n))
        return "Layer";
    if (dynamic_cast<const kiln::MenuItem*>(n))
        return "MenuItem";
    if (dynamic_cast<const kiln::Sprite*>(n))
        return "Sprite";
    return "Node";
}

std::string gameClassOf(const kiln::Node& node) {
    // On a reference to a polymorphic object, typeid gives the dynamic type, not Node.
    const std::string full = demangled(typeid(node));
    // Engine classes live in kiln; the game's classes are everything else.
    if (full.rfind("kiln::", 0) == 0)
        return {};
    // Template arguments would hold "::" too; game classes are plain names.
    const std::size_t colon = full.rfind("::");
    // Keeps what follows the last "::", so a::b::Name gives Name.
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

std::string sceneClassOf(const kiln::Scene* scene) {
    if (!scene)
        return "none";
    const auto& children = scene->getChildren();
    // The first child stands for the scene, and the scene itself does when it has no children.
    const kiln::Node* subject = children.empty() ? scene : children.front();
    std::string name = gameClassOf(*subject);
    if (name.empty())
        name = subject->typeName();
    return name;
}

std::string imageOf(const kiln::Node& node) {
    if (const auto* sprite = dynamic_cast<const kiln::Sprite*>(&node))
        return sprite->getTexture() ? sprite->getTexture()->key() : std::string();
    // A menu item has no texture of its own here, so the search recurses into its normal image;
    // without one the result is empty.
    if (const auto* item = dynamic_cast<const kiln::MenuItemSprite*>(&node)) {
        if (const kiln::Node* normal = item->getNormalImage())
            return imageOf(*normal);
    }
    return {};
}

std::string plistOf(const kiln::Node& node) {
    if (const auto* system = dynamic_cast<const kiln::ParticleSystem*>(&node))
        return system->getPlistFile();
    return {};
}

}  // namespace tuvrina::player
