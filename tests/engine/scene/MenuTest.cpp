/*
 * Tests menus in three groups: alignment arithmetic from a table, touch tracking, and the images
 * and callbacks of the items themselves. The touch tests share a fixture with a menu of two items
 * over a recording layer, so each touch can be followed to whichever of them received it. A touch
 * that begins on an item moves the menu from Waiting to Tracking, moves change the highlight, and
 * the release fires the item under the finger before the menu returns to Waiting. Callbacks append
 * to a shared list, which shows both what fired and how often.
 */
#include "scene/Menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Array.h"
#include "base/RefPtr.h"
#include "director/Director.h"
#include "engine/scene/SceneTestSupport.h"
#include "input/Touch.h"
#include "input/TouchDispatcher.h"
#include "scene/Layer.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"
#include "storage/Image.h"
#include "storage/TextureCache.h"

namespace kiln {
namespace {

using scenetest::DirectorTest;
using scenetest::kWinHeight;
using scenetest::kWinWidth;
using scenetest::LogCapture;
using scenetest::makeTexture;

// Builds a sprite whose texture has the given size, cut to whole pixels. It comes back without an
// owner, so the caller passes it on to an item.
Sprite* box(float width, float height) {
    return Sprite::createWithTexture(
        makeTexture(static_cast<int>(width), static_cast<int>(height), "box"));
}

// A plain multi-touch layer that notes which phases reach it.
class BelowLayer : public Layer {
public:
    // Touch is enabled before the layer has a parent; it starts to receive touches once it is
    // added to the scene.
    static BelowLayer* create() {
        auto* layer = new BelowLayer();
        layer->init();
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    void touchesBegan(const TouchSet&, Event*) override { phases.push_back("began"); }
    void touchesMoved(const TouchSet&, Event*) override { phases.push_back("moved"); }
    void touchesEnded(const TouchSet&, Event*) override { phases.push_back("ended"); }
    void touchesCancelled(const TouchSet&, Event*) override { phases.push_back("cancelled"); }
    std::vector<std::string> phases;
};

// ---- alignment ----

struct AlignCase {
    const char* name;
    bool vertical;
    std::vector<Size> sizes;
    // One scale for each entry of sizes; the test reads both lists, and expected, with the same
    // index.
    std::vector<float> scales;
    float padding;                // negative: the default
    std::vector<float> expected;  // centres along the alignment axis
};

// DirectorTest is already a test class, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second ::testing::Test base.
class MenuAlign : public DirectorTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(MenuAlign, CentresItemsOnTheMenuOrigin) {
    const AlignCase& c = GetParam();
    Menu* menu = Menu::create();
    std::vector<MenuItem*> items;
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
        MenuItem* item = MenuItem::create();
        item->setContentSize(c.sizes[i]);
        item->setScale(c.scales[i]);
        // Starts every item away from the origin on both axes, so the zero expected across the
        // alignment axis shows that aligning overwrote that coordinate as well.
        item->setPosition(123, 456);
        menu->addChild(item);
        items.push_back(item);
    }
    if (c.vertical) {
        if (c.padding < 0) {
            menu->alignItemsVertically();
        } else {
            menu->alignItemsVerticallyWithPadding(c.padding);
        }
    } else if (c.padding < 0) {
        menu->alignItemsHorizontally();
    } else {
        menu->alignItemsHorizontallyWithPadding(c.padding);
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Vec2 p = items[i]->getPosition();
        // Positions are the items' centres. For widths 100, 50, 100 with padding 10 the row is 270
        // wide and starts at -135, which gives centres -85, 0 and 85.
        EXPECT_FLOAT_EQ(c.vertical ? p.y : p.x, c.expected[i]) << "item " << i;
        EXPECT_FLOAT_EQ(c.vertical ? p.x : p.y, 0.0f) << "item " << i;
    }
}

// The default-padding rows work out to a gap of 5: widths 100 and 50 take 155, so the centres are
// -77.5 + 50 = -27.5 and 27.5 + 25 = 52.5. Scale counts towards the width: 50 at scale 2 takes 100
// of a 150 row, giving -25 and 50. Columns run from the top down, so the first item has the
// largest y.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuAlign,
    ::testing::Values(
        AlignCase{
            "row_padding_10", false, {{100, 10}, {50, 10}, {100, 10}}, {1, 1, 1}, 10, {-85, 0, 85}},
        AlignCase{"row_default_padding", false, {{100, 10}, {50, 10}}, {1, 1}, -1, {-27.5f, 52.5f}},
        AlignCase{"row_scaled_width", false, {{50, 10}, {50, 10}}, {2, 1}, 0, {-25, 50}},
        AlignCase{"single_item", false, {{70, 10}}, {1}, 10, {0}},
        AlignCase{"column_padding_10",
                  true,
                  {{10, 100}, {10, 50}, {10, 100}},
                  {1, 1, 1},
                  10,
                  {85, 0, -85}},
        AlignCase{
            "column_default_padding", true, {{10, 40}, {10, 60}}, {1, 1}, -1, {32.5f, -22.5f}}),
    [](const ::testing::TestParamInfo<AlignCase>& param) { return std::string(param.param.name); });

// ---- touches ----

class MenuTouch : public DirectorTest {
protected:
    // Places two 80 x 40 items 100 points to either side of the menu's origin. Each callback
    // compares its sender with the item it belongs to, so a wrong sender is recorded as "?" and
    // fails the comparison of fired.
    void SetUp() override {
        DirectorTest::SetUp();
        m_below = BelowLayer::create();
        m_scene->addChild(m_below);
        m_a = MenuItemSprite::create(box(80, 40), box(80, 40), [this](Ref* sender) {
            fired.push_back(sender == m_a ? "a" : "?");
        });
        m_b = MenuItemSprite::create(box(80, 40), box(80, 40), [this](Ref* sender) {
            fired.push_back(sender == m_b ? "b" : "?");
        });
        m_a->setPosition(-100, 0);
        m_b->setPosition(100, 0);
        m_menu = Menu::createWithItems({m_a, m_b});
        m_scene->addChild(m_menu);
        step();  // drains the creators' references: only the scene and the fixture hold on
    }
    // Drops the fixture's own references first, so the base tears down without this class still
    // holding nodes.
    void TearDown() override {
        m_menu.reset();
        m_below.reset();
        DirectorTest::TearDown();
    }

    // Window points over the items (the menu sits at the window centre).
    static Vec2 onA() { return {384 - 100 + 30, 512 + 10}; }
    // Item b spans x 444 to 524 and y 492 to 532, so (454, 502) is inside it, off centre towards
    // the left and bottom. The other point, for item a, is off centre the opposite way.
    static Vec2 onB() { return {384 + 100 - 30, 512 - 10}; }
    static Vec2 nowhere() { return {384, 700}; }

    RefPtr<BelowLayer> m_below;
    RefPtr<Menu> m_menu;
    // Plain pointers that rely on the menu to keep the items alive. They must not be read once an
    // item has been removed or the menu freed.
    MenuItemSprite* m_a = nullptr;
    MenuItemSprite* m_b = nullptr;
    std::vector<std::string> fired;
};

TEST_F(MenuTouch, DefaultsToTheWindowCentre) {
    EXPECT_EQ(m_menu->getPosition(), Vec2(kWinWidth / 2, kWinHeight / 2));
    EXPECT_EQ(m_menu->getContentSize(), Size(kWinWidth, kWinHeight));
    EXPECT_STREQ(m_menu->typeName(), "Menu");
    EXPECT_STREQ(m_a->typeName(), "MenuItem");
    EXPECT_EQ(m_menu->getState(), Menu::State::Waiting);
}

TEST_F(MenuTouch, HitTestUsesEachItemsOwnSpace) {
    RefPtr<Touch> touch{Touch::create(0)};
    // Takes a point with y pointing up and flips it, because setTouchInfo() expects y measured
    // from the top. This asks the menu for the item directly, with no touch dispatched and no
    // change of state.
    auto at = [&](Vec2 gl) {
        touch->setTouchInfo(0, gl.x, kWinHeight - gl.y);
        return m_menu->itemForTouch(touch);
    };
    EXPECT_EQ(at(onA()), m_a);
    EXPECT_EQ(at(onB()), m_b);
    EXPECT_EQ(at(nowhere()), nullptr);
    // Edges count; one point beyond does not.
    EXPECT_EQ(at(Vec2(384 - 100 + 40, 512 + 20)), m_a);
    // Item a is centred at x 284 and half of its width is 40, so 324 is still its edge while 325
    // is outside.
    EXPECT_EQ(at(Vec2(384 - 100 + 41, 512)), nullptr);

    // Scaled and rotated items are hit where they are drawn.
    m_a->setScale(2.0f);
    // At scale 2 the half width is 80, so a point 70 away from the centre now hits.
    EXPECT_EQ(at(Vec2(384 - 100 + 70, 512)), m_a);
    m_a->setScale(1.0f);
    m_a->setRotation(90);
    // Turned by 90 degrees, the item reaches 20 sideways and 40 up. The point 30 to the side
    // therefore misses, while the one 35 above the centre hits.
    EXPECT_EQ(at(Vec2(384 - 100 + 30, 512)), nullptr);
    EXPECT_EQ(at(Vec2(384 - 100, 512 + 35)), m_a);
    m_a->setRotation(0);

    // An item shrunk to nothing (as an exit animation leaves it) is hit nowhere, not even at
    // the points its collapsed transform would send to its own origin.
    m_a->setScale(0.0f);
    EXPECT_EQ(at(onA()), nullptr);
    EXPECT_EQ(at(Vec2(0, 0)), nullptr);
    EXPECT_EQ(at(Vec2(10, 10)), nullptr);
    // A zero scale on one axis is enough to make the item unhittable, since its drawn area is
    // still empty.
    m_a->setScaleX(1.0f);
    EXPECT_EQ(at(onA()), nullptr);  // still no height
    m_a->setScale(1.0f);
    EXPECT_EQ(at(onA()), m_a);

    // The menu's own transform applies too.
    m_menu->setPosition(0, 0);
    // With the menu at the window's corner, item a is centred at (-100, 0). The point lies outside
    // the window, but the hit test is pure geometry and still finds the item.
    EXPECT_EQ(at(Vec2(-100 + 30, 10)), m_a);
    m_menu->setPosition(kWinWidth / 2, kWinHeight / 2);

    // Disabled and hidden items are left out of the hit test itself, so a touch on them counts as
    // a touch on nothing.
    m_a->setEnabled(false);
    EXPECT_EQ(at(onA()), nullptr);
    m_a->setEnabled(true);
    m_a->setVisible(false);
    EXPECT_EQ(at(onA()), nullptr);
}

TEST_F(MenuTouch, HighlightFollowsTheFingerAndReleaseFiresTheItemUnderIt) {
    touchDown(0, onA());
    EXPECT_EQ(m_menu->getState(), Menu::State::Tracking);
    EXPECT_EQ(m_menu->getSelectedItem(), m_a);
    EXPECT_TRUE(m_a->isSelected());
    EXPECT_TRUE(fired.empty());

    // Moving from one item to the other within a single touch must take the highlight off the
    // first and put it on the second.
    touchMove(0, onB());
    EXPECT_FALSE(m_a->isSelected());
    EXPECT_TRUE(m_b->isSelected());
    EXPECT_EQ(m_menu->getSelectedItem(), m_b);

    touchUp(0, onB());
    EXPECT_EQ(fired, (std::vector<std::string>{"b"}));
    EXPECT_FALSE(m_b->isSelected());
    EXPECT_EQ(m_menu->getState(), Menu::State::Waiting);
    // The menu swallowed the whole touch.
    EXPECT_TRUE(m_below->phases.empty());
}

TEST_F(MenuTouch, ATapFiresOnceOnRelease) {
    touchDown(0, onA());
    touchUp(0, onA());
    EXPECT_EQ(fired, (std::vector<std::string>{"a"}));
}

TEST_F(MenuTouch, ReleasingOffTheItemsFiresNothing) {
    touchDown(0, onA());
    // Sliding off the items clears the selection, but the menu keeps the touch until it is
    // released.
    touchMove(0, nowhere());
    EXPECT_EQ(m_menu->getSelectedItem(), nullptr);
    EXPECT_FALSE(m_a->isSelected());
    touchUp(0, nowhere());
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(m_menu->getState(), Menu::State::Waiting);
}

TEST_F(MenuTouch, TheReleasePointDecidesEvenWithoutAMove) {
    touchDown(0, onA());
    // The item is looked up again at the release point. Relying on the last highlighted item would
    // fire a here.
    touchUp(0, nowhere());
    EXPECT_TRUE(fired.empty());
    EXPECT_FALSE(m_a->isSelected());
}

TEST_F(MenuTouch, CancelUnhighlightsWithoutFiring) {
    touchDown(0, onA());
    // The cancel arrives while the finger is still over a, so it is the phase and not the position
    // that keeps the callback from running.
    touchCancel(0, onA());
    EXPECT_TRUE(fired.empty());
    EXPECT_FALSE(m_a->isSelected());
    EXPECT_EQ(m_menu->getState(), Menu::State::Waiting);
}

TEST_F(MenuTouch, TouchesOffTheItemsGoToTheLayersBelow) {
    touchDown(0, nowhere());
    touchUp(0, nowhere());
    EXPECT_EQ(m_below->phases, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(m_menu->getState(), Menu::State::Waiting);
}

// While one touch is tracked, a second one on another item is not claimed and falls through to the
// layer below. Lifting it leaves the menu's selection alone, so only the first touch fires.
TEST_F(MenuTouch, OneTouchAtATime) {
    touchDown(0, onA());
    touchDown(1, onB());
    EXPECT_EQ(m_menu->getSelectedItem(), m_a);
    EXPECT_EQ(m_below->phases, (std::vector<std::string>{"began"}));
    touchUp(1, onB());
    touchUp(0, onA());
    EXPECT_EQ(fired, (std::vector<std::string>{"a"}));
}

// Each case makes the item under the touch unavailable in a different way, sends a tap, then
// restores the scene. The tap must reach the layer below in full and leave the menu Waiting.
TEST_F(MenuTouch, DisabledHiddenOrDetachedMenusClaimNothing) {
    struct Case {
        const char* name;
        std::function<void()> make;
        std::function<void()> undo;
    };
    const Case cases[] = {
        {"disabled", [this] { m_menu->setEnabled(false); }, [this] { m_menu->setEnabled(true); }},
        {"hidden", [this] { m_menu->setVisible(false); }, [this] { m_menu->setVisible(true); }},
        {"hidden parent",
         [this] {
             // m_menu holds a reference, which keeps the menu alive between leaving the scene and
             // joining the holder.
             Node* holder = Node::create();
             m_menu->removeFromParent();
             holder->addChild(m_menu);
             m_scene->addChild(holder);
             holder->setVisible(false);
         },
         [this] {
             // The holder has to be fetched from the menu before the menu is detached, because no
             // other pointer to it was kept.
             Node* holder = m_menu->getParent();
             m_menu->removeFromParent();
             holder->removeFromParent();
             m_scene->addChild(m_menu);
         }},
        {"item disabled", [this] { m_a->setEnabled(false); }, [this] { m_a->setEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_below->phases.clear();
        c.make();
        touchDown(0, onA());
        touchUp(0, onA());
        EXPECT_EQ(m_menu->getState(), Menu::State::Waiting);
        EXPECT_EQ(m_below->phases, (std::vector<std::string>{"began", "ended"}));
        c.undo();
    }
    EXPECT_TRUE(fired.empty());
    // Back to normal, it claims again.
    touchDown(0, onA());
    touchUp(0, onA());
    EXPECT_EQ(fired, (std::vector<std::string>{"a"}));
}

TEST_F(MenuTouch, AMenuThatLeftTheSceneStopsTracking) {
    touchDown(0, onA());
    // Leaving the scene in the middle of a touch must clear the highlight and the state right
    // away. The release that follows belongs to a touch the menu has given up.
    m_menu->removeFromParent();
    EXPECT_FALSE(m_a->isSelected());
    EXPECT_EQ(m_menu->getState(), Menu::State::Waiting);
    touchUp(0, onA());
    EXPECT_TRUE(fired.empty());
}

TEST_F(MenuTouch, ACallbackMayRemoveTheMenu) {
    // The menu owns the item that owns this callback, so the menu has to stay alive until its own
    // release handling returns.
    m_a->setCallback([this](Ref*) {
        fired.push_back("a");
        m_menu->removeFromParent();
        m_menu.reset();  // the last reference goes while the menu is still dispatching
    });
    touchDown(0, onA());
    touchUp(0, onA());
    EXPECT_EQ(fired, (std::vector<std::string>{"a"}));
    step();
    // A second tap at the same place checks that no registration of the departed menu is left to
    // receive it.
    touchDown(0, onA());
    touchUp(0, onA());
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(MenuTouch, RemovingTheSelectedItemWhileTrackingIsSafe) {
    touchDown(0, onA());
    // The menu has to forget the selection along with the child; otherwise the release would
    // activate an item it no longer holds. From here on m_a is not read.
    m_menu->removeChild(m_a);
    EXPECT_EQ(m_menu->getSelectedItem(), nullptr);
    touchUp(0, onA());
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(m_menu->getState(), Menu::State::Waiting);
}

TEST_F(MenuTouch, HandlersOutOfTurnWriteTheAssertionAndCarryOn) {
    LogCapture log;
    RefPtr<Touch> touch{Touch::create(0)};
    touch->setTouchInfo(0, onA().x, kWinHeight - onA().y);
    // Calls the handlers directly with no touchBegan() before them, so the menu is still Waiting.
    // Each one logs its message and returns, leaving the state as it was.
    m_menu->touchMoved(touch, nullptr);
    m_menu->touchEnded(touch, nullptr);
    m_menu->touchCancelled(touch, nullptr);
    EXPECT_TRUE(log.contains("Assert failed: [Menu ccTouchMoved] -- invalid state"));
    EXPECT_TRUE(log.contains("Assert failed: [Menu ccTouchEnded] -- invalid state"));
    EXPECT_TRUE(log.contains("Assert failed: [Menu ccTouchCancelled] -- invalid state"));
    EXPECT_EQ(m_menu->getState(), Menu::State::Waiting);
}

// A menu that fires at touch-down, at priority 0, without swallowing: built only from the
// menu's extension points.
class TouchDownMenu : public Menu {
public:
    static TouchDownMenu* create(MenuItem* item) {
        auto* menu = new TouchDownMenu();
        menu->init();
        menu->initWithItems({item});
        menu->autorelease();
        return menu;
    }
    // Replaces the base registration altogether. The last argument turns swallowing off, which
    // lets the layer below see a touch this menu has claimed.
    void registerWithTouchDispatcher() override {
        Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, 0, false);
    }
    // The base version goes first because it does the hit test and sets m_selectedItem, which is
    // used straight after. Returning false leaves the touch unclaimed.
    bool touchBegan(Touch* touch, Event* event) override {
        if (!Menu::touchBegan(touch, event))
            return false;
        m_selectedItem->activate();
        return true;
    }
    // Does not call the base version, which would activate the item a second time on release. It
    // therefore has to clear the highlight, the selection and the state itself, or the menu would
    // stay in Tracking.
    void touchEnded(Touch*, Event*) override {
        if (m_selectedItem)
            m_selectedItem->unselected();
        m_selectedItem = nullptr;
        m_state = State::Waiting;
    }
};

TEST_F(MenuTouch, SubclassesCanRegisterAndActivateDifferently) {
    // The fixture's menu has an item at the same place and swallows touches, so it has to go
    // before the new menu is tried there.
    m_menu->removeFromParent();
    std::vector<std::string> log;
    MenuItem* item =
        MenuItemSprite::create(box(80, 40), nullptr, [&](Ref*) { log.push_back("down"); });
    item->setPosition(-100, 0);
    m_scene->addChild(TouchDownMenu::create(item));

    touchDown(0, onA());
    EXPECT_EQ(log, (std::vector<std::string>{"down"}));
    touchUp(0, onA());
    EXPECT_EQ(log.size(), 1u);
    // Not swallowed: the layer below saw the same touch.
    EXPECT_EQ(m_below->phases, (std::vector<std::string>{"began", "ended"}));
}

// ---- items ----

using MenuItemTest = DirectorTest;

TEST_F(MenuItemTest, ShowsTheImageOfItsState) {
    Sprite* normal = box(20, 10);
    Sprite* selected = box(20, 10);
    Sprite* disabled = box(20, 10);
    int calls = 0;
    RefPtr<MenuItemSprite> item(
        MenuItemSprite::create(normal, selected, disabled, [&](Ref*) { ++calls; }));
    EXPECT_EQ(item->getContentSize(), Size(20, 10));
    EXPECT_EQ(item->getChildrenCount(), 3u);
    // Gives the visibility of the normal, selected and disabled images as three characters, so
    // "-S-" means that the selected image alone is showing.
    auto shown = [&] {
        std::string s;
        s += normal->isVisible() ? "N" : "-";
        s += selected->isVisible() ? "S" : "-";
        s += disabled->isVisible() ? "D" : "-";
        return s;
    };
    EXPECT_EQ(shown(), "N--");
    item->selected();
    EXPECT_EQ(shown(), "-S-");
    item->unselected();
    item->setEnabled(false);
    EXPECT_EQ(shown(), "--D");
    // Activating a disabled item is ignored even when called directly, without a menu to filter it
    // out.
    item->activate();
    EXPECT_EQ(calls, 0);
    item->setEnabled(true);
    EXPECT_EQ(shown(), "N--");
    item->activate();
    EXPECT_EQ(calls, 1);

    // Without a disabled image, a disabled item shows its normal image.
    item->setDisabledImage(nullptr);
    // Clearing the image removes its child, 3 down to 2. shown() is not used after this, because
    // it reads the disabled sprite, which the item no longer holds.
    EXPECT_EQ(item->getChildrenCount(), 2u);
    item->setEnabled(false);
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(selected->isVisible());
}

TEST_F(MenuItemTest, ReplacingTheNormalImageSwapsTheChildAndTheSize) {
    RefPtr<MenuItemSprite> item{MenuItemSprite::create(box(20, 10), box(20, 10))};
    // Keeps the old image alive after the swap, so its parent can be checked.
    RefPtr<Node> old{item->getNormalImage()};
    Sprite* bigger = box(40, 30);
    item->setNormalImage(bigger);
    EXPECT_EQ(item->getNormalImage(), bigger);
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(bigger->getParent(), item.get());
    EXPECT_EQ(item->getChildrenCount(), 2u);
    EXPECT_EQ(item->getContentSize(), Size(40, 30));
    // The image is anchored at its own corner, so it covers the item's box, which takes the
    // image's size.
    EXPECT_EQ(bigger->getAnchorPoint(), Vec2(0, 0));
}

TEST_F(MenuItemTest, OpacityAndColourReachTheImagesThroughTheMenu) {
    Sprite* normal = box(20, 10);
    MenuItemSprite* item = MenuItemSprite::create(normal, nullptr);
    Menu* menu = Menu::createWithItem(item);
    item->setOpacity(128);
    EXPECT_EQ(normal->getDisplayedOpacity(), 128);
    menu->setOpacity(128);
    // Opacity multiplies down the tree: 128 * 128 / 255 gives 64. Colour does the same for each
    // channel, so the menu's zero green removes the item's.
    EXPECT_EQ(normal->getDisplayedOpacity(), 64);
    menu->setColor(Color3B{255, 0, 0});
    item->setColor(Color3B{255, 255, 0});
    EXPECT_EQ(normal->getDisplayedColor(), (Color3B{255, 0, 0}));
}

TEST_F(MenuItemTest, ImageItemsLoadTheirFiles) {
    // Images put in the cache under these names stand in for files, so creating the item needs
    // nothing on disk.
    TextureCache::getInstance()->addImage(Image(30, 20), "n.png");
    TextureCache::getInstance()->addImage(Image(30, 20), "s.png");
    int calls = 0;
    MenuItemImage* item = MenuItemImage::create("n.png", "s.png", [&](Ref*) { ++calls; });
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(30, 20));
    ASSERT_NE(item->getSelectedImage(), nullptr);
    EXPECT_EQ(item->getDisabledImage(), nullptr);
    item->activate();
    EXPECT_EQ(calls, 1);

    LogCapture log;
    // A missing normal image makes creation fail, while a missing selected image just leaves that
    // slot empty. The arguments are normal, selected, disabled.
    EXPECT_EQ(MenuItemImage::create("missing.png", "s.png"), nullptr);
    MenuItemImage* partial = MenuItemImage::create("n.png", "missing-too.png", "s.png");
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(partial->getSelectedImage(), nullptr);
    EXPECT_NE(partial->getDisabledImage(), nullptr);
    EXPECT_TRUE(log.contains("missing.png"));
    // The cache is shared by the whole process, so the images added here are dropped before
    // another test could find them.
    TextureCache::destroyInstance();
}

TEST_F(MenuItemTest, MenusFromArraysTakeTheItems) {
    Array* array = Array::create();
    array->addObject(MenuItem::create());
    array->addObject(Node::create());  // not an item: left out
    array->addObject(MenuItem::create());
    Menu* menu = Menu::createWithArray(array);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getChildrenCount(), 2u);
    // A null array still gives a menu, an empty one, and null entries in an item list are skipped.
    EXPECT_EQ(Menu::createWithArray(nullptr)->getChildrenCount(), 0u);
    EXPECT_EQ(Menu::createWithItems({nullptr, MenuItem::create()})->getChildrenCount(), 1u);
}

}  // namespace
}  // namespace kiln
