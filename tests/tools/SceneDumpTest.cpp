#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JsonReader.h"
#include "NodeInfo.h"
#include "SceneDump.h"
#include "scene/Layer.h"
#include "scene/LayerColor.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "storage/Texture2D.h"
#include "support/EngineFixture.h"

// A game class as the scenes make them: a layer subclass outside the engine's namespace.
class DumpTestLayer : public kiln::Layer {
public:
    // The layer is handed to autorelease, so the tests never delete it themselves.
    static DumpTestLayer* create() {
        auto* layer = new DumpTestLayer();
        layer->init();
        layer->autorelease();
        return layer;
    }
};

namespace tuvrina::player {
namespace {

using test::Json;
using test::JsonReader;

class SceneDumpTest : public kiln::test::EngineFixture {
protected:
    std::vector<Json> dump(const kiln::Node& root) {
        std::vector<Json> nodes;
        // A failed ASSERT_TRUE returns from this lambda only: the bad line is left out, the walk
        // goes on and later nodes move down one index. It can stand here because the lambda
        // returns void, which dump does not.
        dumpTree(root, [&nodes](const std::string& line) {
            std::optional<Json> parsed = JsonReader::parse(line);
            ASSERT_TRUE(parsed) << "not JSON: " << line;
            nodes.push_back(*parsed);
        });
        return nodes;
    }
    // The key comes back as the "image" field of the node that shows the texture.
    static kiln::Texture2D* texture(const char* key, int w, int h) {
        return kiln::Texture2D::createWithImage(kiln::Image(w, h), key);
    }
};

TEST_F(SceneDumpTest, OneObjectPerNodeInDrawingOrderWithEveryField) {
    kiln::Scene* scene = kiln::Scene::create();
    DumpTestLayer* layer = DumpTestLayer::create();
    scene->addChild(layer);
    kiln::Sprite* back = kiln::Sprite::createWithTexture(texture("back.png", 100, 50));
    back->setPosition(200, 300);
    back->setScale(2.0f, 0.5f);
    back->setRotation(90);
    back->setOpacity(128);
    back->setTag(7);
    back->setFlipX(true);
    back->setColor(kiln::Color3B{255, 128, 0});
    layer->addChild(back, -1);
    kiln::LayerColor* shade = kiln::LayerColor::create(kiln::Color4B{0, 0, 0, 128}, 10, 20);
    shade->setVisible(false);
    layer->addChild(shade, 2);
    kiln::MenuItemSprite* item = kiln::MenuItemSprite::create(
        kiln::Sprite::createWithTexture(texture("button.png", 40, 40)), nullptr);
    item->setEnabled(false);
    kiln::Menu* menu = kiln::Menu::createWithItem(item);
    menu->setPosition(100, 100);
    layer->addChild(menu, 1);
    scene->setScale(1.0f, 0.5f);
    scene->setAnchorPoint(kiln::Vec2(0.5f, 0.0f));

    const std::vector<Json> nodes = dump(*scene);
    // Drawing order: the sprite at z -1 comes before its parent, the rest after it.
    std::vector<std::string> order;
    for (const Json& n : nodes)
        order.push_back(n["type"].text + "/" + std::to_string(static_cast<int>(n["depth"].number)));
    ASSERT_EQ(order, (std::vector<std::string>{"Scene/0", "Sprite/2", "Layer/1", "Menu/2",
                                               "MenuItem/3", "Sprite/4", "ColorLayer/2"}));

    const Json& sprite = nodes[1];
    EXPECT_EQ(sprite.keys(),
              (std::vector<std::string>{"depth", "type", "image", "x", "y", "anchor", "scaleX",
                                        "scaleY", "rotation", "flipX", "flipY", "opacity", "color",
                                        "visible", "z", "tag", "box", "world"}));
    EXPECT_TRUE(sprite["flipX"].boolean);
    EXPECT_FALSE(sprite["flipY"].boolean);
    ASSERT_EQ(sprite["color"].items.size(), 3u);
    EXPECT_EQ(sprite["color"].items[0].number, 255);
    EXPECT_EQ(sprite["color"].items[1].number, 128);
    EXPECT_EQ(sprite["color"].items[2].number, 0);
    EXPECT_EQ(sprite["image"].text, "back.png");
    EXPECT_EQ(sprite["x"].number, 200);
    EXPECT_EQ(sprite["y"].number, 300);
    EXPECT_EQ(sprite["anchor"].items.size(), 2u);
    EXPECT_EQ(sprite["anchor"].items[0].number, 0.5);
    EXPECT_EQ(sprite["scaleX"].number, 2);
    EXPECT_EQ(sprite["scaleY"].number, 0.5);
    EXPECT_EQ(sprite["rotation"].number, 90);
    EXPECT_EQ(sprite["opacity"].number, 128);
    EXPECT_TRUE(sprite["visible"].boolean);
    EXPECT_EQ(sprite["z"].number, -1);
    EXPECT_EQ(sprite["tag"].number, 7);
    // 100 x 50 scaled (2, 0.5) and turned 90 degrees: 25 wide, 200 high, centred on (200, 300).
    ASSERT_EQ(sprite["box"].items.size(), 4u);
    EXPECT_NEAR(sprite["box"].items[0].number, 187.5, 1e-3);
    EXPECT_NEAR(sprite["box"].items[1].number, 200, 1e-3);
    EXPECT_NEAR(sprite["box"].items[2].number, 25, 1e-3);
    EXPECT_NEAR(sprite["box"].items[3].number, 200, 1e-3);
    // In the scene's own space the scene's squeeze does not show: world equals box here,
    // since the layer sits at the scene's origin unscaled.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(sprite["world"].items[i].number, sprite["box"].items[i].number, 1e-3);

    EXPECT_EQ(nodes[2]["class"].text, "DumpTestLayer");
    EXPECT_FALSE(nodes[0].has("class"));
    EXPECT_TRUE(nodes[3]["enabled"].boolean);   // the menu
    EXPECT_FALSE(nodes[4]["enabled"].boolean);  // its item
    EXPECT_EQ(nodes[4]["image"].text, "button.png");
    EXPECT_FALSE(nodes[6]["visible"].boolean);
    EXPECT_FALSE(nodes[6].has("enabled"));
    // Every node has its colour; only sprites have flips. The colour layer's is its own.
    EXPECT_FALSE(nodes[6].has("flipX"));
    ASSERT_EQ(nodes[6]["color"].items.size(), 3u);
    EXPECT_EQ(nodes[6]["color"].items[0].number, 0);
    EXPECT_EQ(nodes[0]["color"].items[2].number, 255);
    EXPECT_TRUE(nodes[5].has("flipY"));
    // The item's image, inside the menu at (100, 100): world adds the menu's offset.
    const Json& image = nodes[5];
    EXPECT_NEAR(image["world"].items[0].number - image["box"].items[0].number, 100 - 20, 1e-3);
}

// A dump with patterns: the root, then only the nodes whose image or plist matches, in the
// same drawing order and with the same fields as the whole dump.
TEST_F(SceneDumpTest, APatternDumpListsTheRootAndTheMatchingImagesOnly) {
    kiln::Scene* scene = kiln::Scene::create();
    DumpTestLayer* layer = DumpTestLayer::create();
    scene->addChild(layer);
    for (const char* name : {"black3.png", "black_dot5.png", "teeth_1.png", "black12.png"})
        layer->addChild(kiln::Sprite::createWithTexture(texture(name, 10, 10)), name[5] == '1');
    std::vector<std::string> all, some;
    dumpTree(*scene, [&](const std::string& line) { all.push_back(line); });
    dumpMatching(*scene, {"black?.png", "*h_1.png", "black??.png"},
                 [&](const std::string& line) { some.push_back(line); });
    // The whole dump's order: scene, layer, then black3, black_dot5, teeth_1 at z 0 and
    // black12 at z 1.
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(some, (std::vector<std::string>{all[0], all[2], all[4], all[5]}));

    EXPECT_TRUE(globMatch("black*.png", "black_dot5.png"));
    EXPECT_TRUE(globMatch("*", ""));
    EXPECT_TRUE(globMatch("a*b*c", "aXbYbZc"));
    EXPECT_FALSE(globMatch("a*b*c", "aXbYbZ"));
    EXPECT_FALSE(globMatch("black?.png", "black12.png"));
    EXPECT_FALSE(globMatch("teeth_1.png", "teeth_1.pngx"));
    EXPECT_FALSE(globMatch("", "a"));
}

TEST_F(SceneDumpTest, TheSceneClassIsTheClassOfItsLayer) {
    kiln::Scene* scene = kiln::Scene::create();
    // Without a layer the scene's own type is the answer.
    EXPECT_EQ(sceneClassOf(scene), "Scene");
    scene->addChild(DumpTestLayer::create());
    EXPECT_EQ(sceneClassOf(scene), "DumpTestLayer");
    EXPECT_EQ(sceneClassOf(nullptr), "none");
    kiln::Scene* plain = kiln::Scene::create();
    plain->addChild(kiln::Layer::create());
    EXPECT_EQ(sceneClassOf(plain), "Layer");
}

}  // namespace
}  // namespace tuvrina::player
