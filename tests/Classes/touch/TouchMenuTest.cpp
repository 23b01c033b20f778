// The five touch menus, driven with real touches through the dispatcher: at which phase each
// one fires its items, that a touch on a button still reaches the scene's layer below, and
// which menus ignore touches.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "../../support/EngineFixture.h"
#include "../../support/TouchDriver.h"
#include "MenuPanel.h"
#include "MenuTouchDown.h"
#include "QELBeganMenu.h"
#include "QELMenuPanel.h"
#include "QELMoveMenu.h"
#include "XTLayer.h"
#include "base/Array.h"
#include "base/RefPtr.h"
#include "input/Touch.h"
#include "scene/Layer.h"
#include "scene/MenuItem.h"
#include "scene/Scene.h"

namespace {

using kiln::Vec2;

// Everything the test watches happen, in order: an item's name when it fires, "b", "m", "e"
// when the scene layer gets a began, moved or ended set, and "|" between touch events.
struct Journal {
    std::string text;
};

// The scene's own layer: a standard multi-touch delegate, as the scenes are.
class SceneLayer : public kiln::Layer {
public:
    static SceneLayer* create(Journal* journal) {
        auto* layer = new SceneLayer(journal);
        if (!layer->init()) {
            layer->release();
            return nullptr;
        }
        layer->autorelease();
        layer->setTouchEnabled(true);
        return layer;
    }
    void touchesBegan(const kiln::TouchSet& /*touches*/, kiln::Event* /*event*/) override {
        m_journal->text += "b";
    }
    void touchesMoved(const kiln::TouchSet& /*touches*/, kiln::Event* /*event*/) override {
        m_journal->text += "m";
    }
    void touchesEnded(const kiln::TouchSet& /*touches*/, kiln::Event* /*event*/) override {
        m_journal->text += "e";
    }

private:
    explicit SceneLayer(Journal* journal) : m_journal(journal) {}
    Journal* m_journal;
};

using MenuFactory = std::function<kiln::Menu*(kiln::MenuItem* a, kiln::MenuItem* b)>;

struct MenuKind {
    const char* name;
    MenuFactory make;
};

const MenuKind kQELBeganMenu{"QELBeganMenu", [](kiln::MenuItem* a, kiln::MenuItem* b) {
                                 return QELBeganMenu::create(a, b, nullptr);
                             }};
const MenuKind kQELMoveMenu{"QELMoveMenu", [](kiln::MenuItem* a, kiln::MenuItem* b) {
                                return QELMoveMenu::create(a, b, nullptr);
                            }};
const MenuKind kMenuTouchDown{"MenuTouchDown", [](kiln::MenuItem* a, kiln::MenuItem* b) {
                                  return MenuTouchDown::create(a, b, nullptr);
                              }};
const MenuKind kQELMenuPanel{"QELMenuPanel", [](kiln::MenuItem* a, kiln::MenuItem* b) {
                                 return QELMenuPanel::create(a, b, nullptr);
                             }};
const MenuKind kMenuPanel{"MenuPanel", [](kiln::MenuItem* a, kiln::MenuItem* b) {
                              return MenuPanel::create(a, b, nullptr);
                          }};

// Window centre (384, 512) is the menu's position; item A covers x 234-334, item B x 434-534,
// both y 462-562.
constexpr Vec2 kOnA{284, 512};
constexpr Vec2 kOnB{484, 512};
constexpr Vec2 kEmpty{384, 900};

enum class Gesture { Tap, SlideOntoB, SlideOff, SecondFinger };

const char* gestureName(Gesture g) {
    switch (g) {
        case Gesture::Tap:
            return "Tap";
        case Gesture::SlideOntoB:
            return "SlideOntoB";
        case Gesture::SlideOff:
            return "SlideOff";
        case Gesture::SecondFinger:
            return "SecondFinger";
    }
    return "?";
}

struct FiringCase {
    MenuKind kind;
    Gesture gesture;
    // The journal after the gesture: item names fire, scene layer letters, "|" between
    // touch events.
    const char* expected;
};

class TouchMenuFixture : public kiln::test::EngineFixture {
protected:
    void build(const MenuKind& kind) {
        kiln::Scene* scene = kiln::Scene::create();
        m_layer = SceneLayer::create(&m_journal);
        scene->addChild(m_layer);
        m_a = item("A", Vec2(-100, 0));
        m_b = item("B", Vec2(100, 0));
        m_menu = kind.make(m_a, m_b);
        ASSERT_NE(m_menu, nullptr);
        m_layer->addChild(m_menu);
        director()->runWithScene(scene);
    }

    kiln::MenuItem* item(const std::string& name, Vec2 position) {
        kiln::MenuItem* made =
            kiln::MenuItem::create([this, name](kiln::Ref*) { m_journal.text += name; });
        made->setContentSize(kiln::Size(100, 100));
        made->setPosition(position);
        return made;
    }

    void down(Vec2 p, int id = 0) {
        event([&] { m_touch.down(p, id); });
    }
    void move(Vec2 p, int id = 0) {
        event([&] { m_touch.move(p, id); });
    }
    void up(Vec2 p, int id = 0) {
        event([&] { m_touch.up(p, id); });
    }
    void event(const std::function<void()>& send) {
        if (!m_journal.text.empty())
            m_journal.text += "|";
        send();
    }

    void perform(Gesture gesture) {
        switch (gesture) {
            case Gesture::Tap:
                down(kOnA);
                up(kOnA);
                break;
            case Gesture::SlideOntoB:
                down(kOnA);
                move(kOnB);
                // The finger is on B: B is highlighted, A is not.
                EXPECT_TRUE(m_b->isSelected());
                EXPECT_FALSE(m_a->isSelected());
                up(kOnB);
                break;
            case Gesture::SlideOff:
                down(kOnA);
                move(kEmpty);
                EXPECT_FALSE(m_a->isSelected());
                EXPECT_FALSE(m_b->isSelected());
                up(kEmpty);
                break;
            case Gesture::SecondFinger:
                // A second finger comes down on B while the first is on A; the menu tracks
                // one touch at a time.
                down(kOnA, 0);
                down(kOnB, 1);
                EXPECT_FALSE(m_b->isSelected());
                up(kOnB, 1);
                up(kOnA, 0);
                break;
        }
    }

    Journal m_journal;
    kiln::test::TouchDriver m_touch;
    SceneLayer* m_layer = nullptr;
    kiln::Menu* m_menu = nullptr;
    kiln::MenuItem* m_a = nullptr;
    kiln::MenuItem* m_b = nullptr;
};

void PrintTo(const MenuKind& k, std::ostream* out) {
    *out << k.name;
}
void PrintTo(const FiringCase& c, std::ostream* out) {
    *out << c.kind.name << " " << gestureName(c.gesture);
}

class MenuFiringTest : public TouchMenuFixture, public ::testing::WithParamInterface<FiringCase> {};

TEST_P(MenuFiringTest, FiresAtThePhaseOfItsKindAndTheSceneLayerSeesEveryPhase) {
    const FiringCase& c = GetParam();
    build(c.kind);
    perform(c.gesture);
    EXPECT_EQ(m_journal.text, c.expected);
    // Nothing stays highlighted and the menu waits for the next touch.
    EXPECT_FALSE(m_a->isSelected());
    EXPECT_FALSE(m_b->isSelected());
    EXPECT_EQ(m_menu->getState(), kiln::Menu::State::Waiting);
    EXPECT_FALSE(logContains("Assert failed"));
}

// Menus are asked before the scene layer, so within one touch event an item that fires
// comes before the layer's letter.
const FiringCase kFiringCases[] = {
    // Touch-down menus: the item fires as the finger comes down, never again.
    {kQELBeganMenu, Gesture::Tap, "Ab|e"},
    {kQELMoveMenu, Gesture::Tap, "Ab|e"},
    {kMenuTouchDown, Gesture::Tap, "Ab|e"},
    {kQELBeganMenu, Gesture::SlideOntoB, "Ab|m|e"},
    {kQELMoveMenu, Gesture::SlideOntoB, "Ab|m|e"},
    {kMenuTouchDown, Gesture::SlideOntoB, "Ab|m|e"},
    {kQELBeganMenu, Gesture::SlideOff, "Ab|m|e"},
    {kQELMoveMenu, Gesture::SlideOff, "Ab|m|e"},
    {kMenuTouchDown, Gesture::SlideOff, "Ab|m|e"},
    {kQELBeganMenu, Gesture::SecondFinger, "Ab|b|e|e"},
    {kQELMoveMenu, Gesture::SecondFinger, "Ab|b|e|e"},
    {kMenuTouchDown, Gesture::SecondFinger, "Ab|b|e|e"},
    // The sliding panel: an item fires when the finger leaves it and when it arrives on it.
    {kQELMenuPanel, Gesture::Tap, "b|e"},
    {kQELMenuPanel, Gesture::SlideOntoB, "b|ABm|e"},
    {kQELMenuPanel, Gesture::SlideOff, "b|Am|e"},
    {kQELMenuPanel, Gesture::SecondFinger, "b|b|e|e"},
    // The engine's rule: the item under the finger when it is lifted.
    {kMenuPanel, Gesture::Tap, "b|Ae"},
    {kMenuPanel, Gesture::SlideOntoB, "b|m|Be"},
    {kMenuPanel, Gesture::SlideOff, "b|m|e"},
    {kMenuPanel, Gesture::SecondFinger, "b|b|e|Ae"},
};

INSTANTIATE_TEST_SUITE_P(AllMenus, MenuFiringTest, ::testing::ValuesIn(kFiringCases),
                         [](const ::testing::TestParamInfo<FiringCase>& param) {
                             return std::string(param.param.kind.name) + "_" +
                                    gestureName(param.param.gesture);
                         });

enum class Blocker { Disabled, Invisible, InvisibleParent };

struct IgnoreCase {
    MenuKind kind;
    Blocker blocker;
};

void PrintTo(const IgnoreCase& c, std::ostream* out) {
    *out << c.kind.name << " " << static_cast<int>(c.blocker);
}

class MenuIgnoresTouchesTest : public TouchMenuFixture,
                               public ::testing::WithParamInterface<IgnoreCase> {};

TEST_P(MenuIgnoresTouchesTest, FiresNothingButTheSceneLayerStillGetsTheTouch) {
    const IgnoreCase& c = GetParam();
    build(c.kind);
    switch (c.blocker) {
        case Blocker::Disabled:
            m_menu->setEnabled(false);
            break;
        case Blocker::Invisible:
            m_menu->setVisible(false);
            break;
        case Blocker::InvisibleParent:
            m_layer->setVisible(false);
            break;
    }
    down(kOnA);
    move(kOnB);
    move(kEmpty);
    up(kEmpty);
    down(kOnB);
    up(kOnB);
    EXPECT_EQ(m_journal.text, "b|m|m|e|b|e");
    EXPECT_FALSE(m_a->isSelected());
    EXPECT_FALSE(m_b->isSelected());
}

const IgnoreCase kIgnoreCases[] = {
    {kQELBeganMenu, Blocker::Disabled},
    {kQELBeganMenu, Blocker::Invisible},
    {kQELBeganMenu, Blocker::InvisibleParent},
    {kQELMoveMenu, Blocker::Disabled},
    {kQELMoveMenu, Blocker::Invisible},
    {kQELMoveMenu, Blocker::InvisibleParent},
    {kMenuTouchDown, Blocker::Disabled},
    {kMenuTouchDown, Blocker::Invisible},
    {kMenuTouchDown, Blocker::InvisibleParent},
    {kQELMenuPanel, Blocker::Disabled},
    {kQELMenuPanel, Blocker::Invisible},
    {kQELMenuPanel, Blocker::InvisibleParent},
    {kMenuPanel, Blocker::Disabled},
    {kMenuPanel, Blocker::Invisible},
    {kMenuPanel, Blocker::InvisibleParent},
};

const char* blockerName(Blocker b) {
    switch (b) {
        case Blocker::Disabled:
            return "Disabled";
        case Blocker::Invisible:
            return "Invisible";
        case Blocker::InvisibleParent:
            return "InvisibleParent";
    }
    return "?";
}

INSTANTIATE_TEST_SUITE_P(AllMenus, MenuIgnoresTouchesTest, ::testing::ValuesIn(kIgnoreCases),
                         [](const ::testing::TestParamInfo<IgnoreCase>& param) {
                             return std::string(param.param.kind.name) + "_" +
                                    blockerName(param.param.blocker);
                         });

// A phase that arrives while the menu tracks nothing is a broken invariant: an assertion line
// with the file, function and line, and the menu carries on waiting.
struct InvalidStateCase {
    MenuKind kind;
    kiln::TouchPhase phase;
    const char* message;
};

void PrintTo(const InvalidStateCase& c, std::ostream* out) {
    *out << c.kind.name << " " << c.message;
}

class MenuInvalidStateTest : public TouchMenuFixture,
                             public ::testing::WithParamInterface<InvalidStateCase> {};

TEST_P(MenuInvalidStateTest, LogsTheAssertionAndCarriesOn) {
    const InvalidStateCase& c = GetParam();
    build(c.kind);
    kiln::Touch* touch = kiln::Touch::create(7);
    touch->setTouchInfo(7, kiln::test::TouchDriver::toView(kOnA).x,
                        kiln::test::TouchDriver::toView(kOnA).y);
    kiln::Event event;
    switch (c.phase) {
        case kiln::TouchPhase::Moved:
            m_menu->touchMoved(touch, &event);
            break;
        case kiln::TouchPhase::Ended:
            m_menu->touchEnded(touch, &event);
            break;
        case kiln::TouchPhase::Cancelled:
            m_menu->touchCancelled(touch, &event);
            break;
        case kiln::TouchPhase::Began:
            break;
    }
    ASSERT_EQ(log().count(std::string("Assert failed: ") + c.message), 1u);
    bool located = false;
    for (const auto& line : log().lines()) {
        if (line.text.find(c.message) != std::string::npos) {
            EXPECT_EQ(line.level, kiln::LogLevel::Error);
            located = line.text.find(".cpp") != std::string::npos &&
                      line.text.find("line ") != std::string::npos;
        }
    }
    EXPECT_TRUE(located) << "the assertion line names no file and line";
    EXPECT_EQ(m_menu->getState(), kiln::Menu::State::Waiting);
    // The menu still works afterwards: a slide from A onto B fires an item in every kind.
    m_journal.text.clear();
    down(kOnA);
    move(kOnB);
    up(kOnB);
    EXPECT_NE(m_journal.text.find_first_of("AB"), std::string::npos) << m_journal.text;
}

std::vector<InvalidStateCase> invalidStateCases() {
    std::vector<InvalidStateCase> cases;
    for (const MenuKind& kind :
         {kQELBeganMenu, kQELMoveMenu, kMenuTouchDown, kQELMenuPanel, kMenuPanel}) {
        cases.push_back({kind, kiln::TouchPhase::Moved, "[Menu ccTouchMoved] -- invalid state"});
        cases.push_back({kind, kiln::TouchPhase::Ended, "[Menu ccTouchEnded] -- invalid state"});
        cases.push_back(
            {kind, kiln::TouchPhase::Cancelled, "[Menu ccTouchCancelled] -- invalid state"});
    }
    return cases;
}

const char* phaseName(kiln::TouchPhase p) {
    switch (p) {
        case kiln::TouchPhase::Began:
            return "Began";
        case kiln::TouchPhase::Moved:
            return "Moved";
        case kiln::TouchPhase::Ended:
            return "Ended";
        case kiln::TouchPhase::Cancelled:
            return "Cancelled";
    }
    return "?";
}

INSTANTIATE_TEST_SUITE_P(AllMenus, MenuInvalidStateTest, ::testing::ValuesIn(invalidStateCases()),
                         [](const ::testing::TestParamInfo<InvalidStateCase>& param) {
                             return std::string(param.param.kind.name) + "_" +
                                    phaseName(param.param.phase);
                         });

// A cancelled touch un-highlights and fires nothing, for every kind.
class MenuCancelTest : public TouchMenuFixture, public ::testing::WithParamInterface<MenuKind> {};

TEST_P(MenuCancelTest, CancelledTouchFiresNothingMore) {
    build(GetParam());
    down(kOnA);
    const std::string afterDown = m_journal.text;
    move(kOnB);
    event([&] { m_touch.cancel(kOnB); });
    EXPECT_FALSE(m_a->isSelected());
    EXPECT_FALSE(m_b->isSelected());
    EXPECT_EQ(m_menu->getState(), kiln::Menu::State::Waiting);
    // Only the sliding panel fires on the move; nobody fires on the cancel.
    const bool slides = std::string(GetParam().name) == "QELMenuPanel";
    EXPECT_EQ(m_journal.text, afterDown + (slides ? "|ABm|" : "|m|"));
}

INSTANTIATE_TEST_SUITE_P(AllMenus, MenuCancelTest,
                         ::testing::Values(kQELBeganMenu, kQELMoveMenu, kMenuTouchDown,
                                           kQELMenuPanel, kMenuPanel),
                         [](const ::testing::TestParamInfo<MenuKind>& param) {
                             return std::string(param.param.name);
                         });

// Callbacks that remove the menu from the scene in the middle of a touch.
class MenuRemovedByCallbackTest : public TouchMenuFixture {};

TEST_F(MenuRemovedByCallbackTest, TouchDownMenuRemovedByItsOwnCallbackSurvivesTheTouch) {
    build(kMenuTouchDown);
    m_a->setCallback([this](kiln::Ref*) {
        m_journal.text += "A";
        m_menu->removeFromParent();
    });
    down(kOnA);
    move(kOnB);
    up(kOnB);
    step(kFrame);
    EXPECT_EQ(m_journal.text, "Ab|m|e");
}

TEST_F(MenuRemovedByCallbackTest, SlidingPanelRemovedWhenLeavingAnItemFiresNothingMore) {
    build(kQELMenuPanel);
    m_a->setCallback([this](kiln::Ref*) {
        m_journal.text += "A";
        m_menu->removeFromParent();
    });
    const kiln::RefPtr<kiln::MenuItem> b(m_b);
    down(kOnA);
    move(kOnB);
    up(kOnB);
    step(kFrame);
    // B's arrival does not fire: the menu left the scene in A's callback.
    EXPECT_EQ(m_journal.text, "b|Am|e");
    EXPECT_FALSE(b->isSelected());
}

TEST_F(MenuRemovedByCallbackTest, SlidingPanelWhoseNextItemIsRemovedDoesNotFireIt) {
    build(kQELMenuPanel);
    m_a->setCallback([this](kiln::Ref*) {
        m_journal.text += "A";
        m_menu->removeChild(m_b);
    });
    down(kOnA);
    move(kOnB);
    up(kOnB);
    EXPECT_EQ(m_journal.text, "b|Am|e");
    EXPECT_EQ(m_menu->getSelectedItem(), nullptr);
}

// Creation: the null terminator ends the list, arrays and the toolkit's btnAdd.
class MenuCreationTest : public kiln::test::EngineFixture {
protected:
    static kiln::MenuItem* namedItem(int tag) {
        kiln::MenuItem* made = kiln::MenuItem::create();
        made->setTag(tag);
        return made;
    }
    static std::vector<int> tags(const kiln::Menu* menu) {
        std::vector<int> result;
        for (const kiln::Node* child : menu->getChildren())
            result.push_back(child->getTag());
        return result;
    }
};

// Each line takes fresh items (an item belongs to one menu at most): i(n) is an item tagged n.
TEST_F(MenuCreationTest, ItemsAfterTheNullTerminatorAreIgnored) {
    auto i = namedItem;
    EXPECT_EQ(tags(QELBeganMenu::create(i(1), i(2), nullptr, i(3))), (std::vector<int>{1, 2}));
    EXPECT_EQ(tags(QELMoveMenu::create(i(1), nullptr, i(2))), (std::vector<int>{1}));
    EXPECT_EQ(tags(QELMenuPanel::create(i(1), i(2), i(3), nullptr)), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(tags(MenuTouchDown::create(nullptr, i(1))), (std::vector<int>{}));
    EXPECT_EQ(tags(MenuPanel::create(i(3), i(2), i(1))), (std::vector<int>{3, 2, 1}));
}

TEST_F(MenuCreationTest, CreateWithItemsTakesTheFirstItemAndTheListUpToANull) {
    auto i = namedItem;
    EXPECT_EQ(tags(QELBeganMenu::createWithItems(i(1), {i(2), nullptr, i(3)})),
              (std::vector<int>{1, 2}));
    EXPECT_EQ(tags(QELMoveMenu::createWithItems(i(1), {i(2), i(3)})), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(tags(QELMenuPanel::createWithItems(i(1), {})), (std::vector<int>{1}));
    EXPECT_EQ(tags(MenuTouchDown::createWithItems(nullptr, {i(2)})), (std::vector<int>{}));
    EXPECT_EQ(tags(MenuPanel::createWithItems(i(3), {nullptr, i(1)})), (std::vector<int>{3}));
}

TEST_F(MenuCreationTest, EmptyAndArrayCreators) {
    EXPECT_EQ(QELBeganMenu::create()->getChildrenCount(), 0u);
    EXPECT_EQ(MenuPanel::create()->getChildrenCount(), 0u);
    EXPECT_EQ(QELMoveMenu::createWithArray(nullptr)->getChildrenCount(), 0u);
    EXPECT_EQ(MenuTouchDown::createWithArray(nullptr)->getChildrenCount(), 0u);

    kiln::Array* array = kiln::Array::create();
    array->addObject(namedItem(5));
    array->addObject(kiln::Node::create());  // not an item: skipped
    array->addObject(namedItem(6));
    EXPECT_EQ(tags(QELMenuPanel::createWithArray(array)), (std::vector<int>{5, 6}));

    kiln::Array* engineArray = kiln::Array::create();
    engineArray->addObject(namedItem(8));
    EXPECT_EQ(tags(MenuPanel::createWithArray(engineArray)), (std::vector<int>{8}));
}

TEST_F(MenuCreationTest, BtnAddPlacesAllItemsAndAddsTheMenuToTheParent) {
    kiln::Node* parent = kiln::Node::create();
    QELMoveMenu* move = QELMoveMenu::btnAdd(namedItem(1), parent, 100, 200, namedItem(2), nullptr);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->getParent(), parent);
    EXPECT_EQ(move->getPosition(), Vec2(100, 200));
    EXPECT_EQ(tags(move), (std::vector<int>{1, 2}));

    QELBeganMenu* began = QELBeganMenu::btnAdd(parent, 10, 20, namedItem(3));
    EXPECT_EQ(began->getParent(), parent);
    EXPECT_EQ(began->getPosition(), Vec2(10, 20));
    EXPECT_EQ(tags(began), (std::vector<int>{3}));

    QELMenuPanel* panel =
        QELMenuPanel::btnAdd(parent, 30, 40, namedItem(4), namedItem(5), nullptr, namedItem(6));
    EXPECT_EQ(panel->getParent(), parent);
    EXPECT_EQ(tags(panel), (std::vector<int>{4, 5}));
    EXPECT_EQ(parent->getChildrenCount(), 3u);

    // Without a parent the menu is made and added nowhere.
    QELMoveMenu* loose = QELMoveMenu::btnAdd(namedItem(7), nullptr, 1, 2);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->getParent(), nullptr);
}

}  // namespace

namespace {

// The combination the treatment scenes use: a tool button made with QELMoveMenu::btnAdd on a
// gesture layer. One touch both fires the tool and reaches the layer's xt callbacks, so the
// tool can be dragged at once.
class ToolScene : public XTLayer {
public:
    using XTLayer::xtTouchesBegan;
    using XTLayer::xtTouchesEnded;
    using XTLayer::xtTouchesMoved;

    static ToolScene* create() {
        auto* layer = new ToolScene();
        if (!layer->init()) {
            layer->release();
            return nullptr;
        }
        layer->autorelease();
        layer->setTouchEnabled(true);
        return layer;
    }
    void function_Tool(kiln::Ref* /*sender*/) { journal += "tool "; }
    void xtTouchesBegan(const kiln::TouchSet& /*touches*/, kiln::Event* /*event*/) override {
        journal += "grab ";
    }
    void xtTouchesMoved(const kiln::TouchSet& /*touches*/, kiln::Event* /*event*/) override {
        journal += "drag ";
    }
    void xtTouchesEnded(const kiln::TouchSet& /*touches*/, kiln::Event* /*event*/) override {
        journal += "release ";
    }

    std::string journal;
};

class ToolButtonTest : public kiln::test::EngineFixture {};

TEST_F(ToolButtonTest, TouchOnAToolButtonFiresTheToolAndStartsTheScenesDrag) {
    kiln::Scene* scene = kiln::Scene::create();
    ToolScene* layer = ToolScene::create();
    scene->addChild(layer);
    kiln::MenuItem* item =
        kiln::MenuItem::create([layer](kiln::Ref* sender) { layer->function_Tool(sender); });
    item->setContentSize(kiln::Size(80, 80));
    QELMoveMenu* button = QELMoveMenu::btnAdd(item, layer, 100, 100, nullptr);
    ASSERT_NE(button, nullptr);
    director()->runWithScene(scene);

    kiln::test::TouchDriver touch;
    touch.drag({100, 100}, {400, 400}, 2);
    EXPECT_EQ(layer->journal, "tool grab drag drag release ");

    // With the tray disabled the button is dead, but the scene still sees the touch.
    layer->journal.clear();
    button->applyEnabled(false);
    touch.tap({100, 100});
    EXPECT_EQ(layer->journal, "grab release ");
}

}  // namespace
