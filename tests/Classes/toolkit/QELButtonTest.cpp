// QELButtonImage and QELButton: items with member-function callbacks, the enabled and
// disabled images, the one-item menus of btnAdd (extra items ignored), menus from arrays and
// the row and column alignment of a menu's items.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "../../support/TouchDriver.h"
#include "QELArray.h"
#include "QELButton.h"
#include "QELButtonImage.h"
#include "QELString.h"
#include "ToolkitFixture.h"
#include "scene/Sprite.h"

namespace toolkittest {
namespace {

// Stands for a scene: the target of the item callbacks.
class Receiver : public kiln::Node {
public:
    // The new receiver is autoreleased, so a caller that wants it beyond the current pool must
    // hold its own reference, as the fixture does through its RefPtr.
    static Receiver* create() {
        auto* receiver = new Receiver();
        receiver->autorelease();
        return receiver;
    }
    void onTap(kiln::Ref* sender) { senders.push_back(sender); }
    // Senders in call order, repeats included, so the size is the number of callbacks so far. The
    // pointers are not retained here and serve only for identity checks.
    std::vector<kiln::Ref*> senders;
};

// The image files differ in size, so a test can tell from the width or height alone which image an
// item is showing.
class QELButtonTest : public ToolkitFixture {
protected:
    void SetUp() override {
        // The base set-up comes first, so that the files and the receiver are made in a fixture
        // that is ready.
        ToolkitFixture::SetUp();
        writePng("btn.png", 100, 20);
        writePng("btn_sel.png", 100, 20, 0x00FF00FFu);
        writePng("btn_off.png", 100, 20, 0x808080FFu);
        writePng("small.png", 50, 10);
        writePng("wide.png", 120, 40);
        receiver = Receiver::create();
    }
    void TearDown() override {
        // Drops the receiver's reference before the base takes its own state down, the reverse of
        // the order in SetUp.
        receiver = nullptr;
        ToolkitFixture::TearDown();
    }

    // Makes an item without a callback, using one file for both the normal and the selected image.
    // The check is an EXPECT because ASSERT macros cannot be used in a function that returns a
    // value, so a failed load is reported here but null still reaches the caller.
    QELButtonImage* item(const std::string& file) {
        QELButtonImage* made = QELButtonImage::imageAdd(file, file);
        EXPECT_NE(made, nullptr) << file;
        return made;
    }

    // Owns a reference for the whole test, since the receiver from create() is only autoreleased.
    kiln::RefPtr<Receiver> receiver;
};

TEST_F(QELButtonTest, ItemCallsTheSelectorWithItself) {
    QELButtonImage* button =
        QELButtonImage::imageAdd("btn.png", "btn_sel.png", receiver.get(), &Receiver::onTap);
    ASSERT_NE(button, nullptr);
    // Going through Node first makes the cast look at the run-time type; casting straight from
    // QELButtonImage* to itself would prove nothing.
    EXPECT_EQ(dynamic_cast<QELButtonImage*>(static_cast<kiln::Node*>(button)), button);
    EXPECT_FLOAT_EQ(button->fetchWidth(), 100.0f);
    button->activate();
    ASSERT_EQ(receiver->senders.size(), 1u);
    EXPECT_EQ(receiver->senders[0], button);

    // Disabled: shows the disabled image and is never activated.
    QELButtonImage* three = QELButtonImage::imageAdd("btn.png", "btn_sel.png", "btn_off.png",
                                                     receiver.get(), &Receiver::onTap);
    ASSERT_NE(three, nullptr);
    three->applyEnabled(false);
    EXPECT_FALSE(three->fetchEnable());
    ASSERT_NE(three->getDisabledImage(), nullptr);
    EXPECT_TRUE(three->getDisabledImage()->isVisible());
    EXPECT_FALSE(three->getNormalImage()->isVisible());
    // The list already holds the first button's call, so a size that stays at 1 means that this
    // activation was dropped.
    three->activate();
    EXPECT_EQ(receiver->senders.size(), 1u);
    three->applyEnabled(true);
    EXPECT_TRUE(three->fetchEnable());
    three->activate();
    ASSERT_EQ(receiver->senders.size(), 2u);
    // The second entry must be this item, which shows that one receiver can tell its items apart
    // by the sender.
    EXPECT_EQ(receiver->senders[1], three);
}

TEST_F(QELButtonTest, ItemsWithoutCallbackAndMissingImages) {
    QELButtonImage* two = QELButtonImage::imageAdd("btn.png", "btn_sel.png");
    ASSERT_NE(two, nullptr);
    two->activate();  // nothing to call
    QELButtonImage* three = QELButtonImage::imageAdd("btn.png", "btn_sel.png", "btn_off.png");
    ASSERT_NE(three, nullptr);
    EXPECT_NE(three->getDisabledImage(), nullptr);

    // Without a normal image there is no item at all, with or without a callback. That is stricter
    // than for the selected image, which may be missing.
    EXPECT_EQ(QELButtonImage::imageAdd("missing.png", "btn_sel.png"), nullptr);
    EXPECT_EQ(
        QELButtonImage::imageAdd("missing.png", "btn_sel.png", receiver.get(), &Receiver::onTap),
        nullptr);
    EXPECT_TRUE(logContains("missing.png"));
    // A missing selected image leaves the normal one showing while selected.
    QELButtonImage* noSelected = QELButtonImage::imageAdd("btn.png", "missing_sel.png");
    ASSERT_NE(noSelected, nullptr);
    noSelected->selected();
    EXPECT_TRUE(noSelected->getNormalImage()->isVisible());
}

TEST_F(QELButtonTest, ChangeImagesColourAndHidden) {
    QELButtonImage* button = QELButtonImage::imageAdd("btn.png", "btn_sel.png");
    ASSERT_NE(button, nullptr);
    button->changeNormalImage("wide.png");
    // The item takes the size of its new normal image, here from 100 x 20 to 120 x 40, so layout
    // and fetchWidth follow the change.
    EXPECT_FLOAT_EQ(button->fetchWidth(), 120.0f);
    EXPECT_FLOAT_EQ(button->fetchHeight(), 40.0f);
    // Kept only to compare addresses. It must not be dereferenced after the change, which may free
    // the old image.
    kiln::Node* selectedBefore = button->getSelectedImage();
    button->changeSelectedImage("small.png");
    EXPECT_NE(button->getSelectedImage(), selectedBefore);
    EXPECT_FLOAT_EQ(button->getSelectedImage()->getContentSize().width, 50.0f);
    button->changeNormalImage("missing.png");
    // A failed load keeps the previous image and its size: the width is still that of wide.png,
    // not 0.
    EXPECT_FLOAT_EQ(button->fetchWidth(), 120.0f);

    button->applyColor(127.9f, 300.0f, -1.0f);
    // Each component loses its fraction and keeps its low eight bits: 127.9 gives 127 and 300
    // gives 300 - 256 = 44, while -1 gives 0.
    EXPECT_EQ(button->getColor(), (kiln::Color3B{127, 44, 0}));

    button->applyHidden(true);
    EXPECT_FALSE(button->isVisible());
    // Despite its name, fetchHidden returns the visible flag, so it is false for an item that has
    // just been hidden.
    EXPECT_FALSE(button->fetchHidden());
    button->applyAlpha(127.9f);
    EXPECT_EQ(button->fetchAlpha(), 127.0f);
}

TEST_F(QELButtonTest, BtnAddBuildsAMenuOfOneItem) {
    QELButtonImage* first = item("btn.png");
    QELButtonImage* other = item("small.png");
    // The trailing nullptr ends the item list. The second item is accepted as an argument but
    // never added, which the null parent below confirms.
    QELButton* menu = QELButton::btnAdd(first, scene.get(), 100, 200, other, nullptr);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(dynamic_cast<QELButton*>(static_cast<kiln::Node*>(menu)), menu);
    EXPECT_EQ(menu->getChildrenCount(), 1u);
    EXPECT_EQ(first->getParent(), menu);
    EXPECT_EQ(other->getParent(), nullptr);
    EXPECT_EQ(menu->getParent(), scene.get());
    EXPECT_EQ(menu->fetchPosition(), kiln::Vec2(100.0f, 200.0f));
}

TEST_F(QELButtonTest, BtnAddWithoutPositionUsesTheWindowCentreInEitherOrder) {
    QELButton* itemFirst = QELButton::btnAdd(item("btn.png"), scene.get());
    // In this overload the parent leads and a second item is again ignored, so both menus end up
    // with one child.
    QELButton* parentFirst = QELButton::btnAdd(scene.get(), item("btn.png"), item("small.png"));
    ASSERT_NE(itemFirst, nullptr);
    ASSERT_NE(parentFirst, nullptr);
    for (QELButton* menu : {itemFirst, parentFirst}) {
        EXPECT_EQ(menu->getChildrenCount(), 1u);
        EXPECT_EQ(menu->getParent(), scene.get());
        // Half of the 768 x 1024 window: 768 / 2 = 384 and 1024 / 2 = 512.
        EXPECT_EQ(menu->fetchPosition(), kiln::Vec2(384.0f, 512.0f));
    }
    // A null item gives an empty menu, still placed.
    QELButton* empty = QELButton::btnAdd(nullptr, scene.get(), 1.0f, 2.0f);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 0u);
}

TEST_F(QELButtonTest, BtnAddWithArrayTakesTheMenuItemsOnly) {
    // Three objects go in, the nullptr only closing the list. The string is not a menu item and is
    // skipped, which leaves the two children expected below.
    QELArray* items = QELArray::setObjects(
        item("btn.png"), QELString::stringWithFormat("not an item"), item("small.png"), nullptr);
    ASSERT_NE(items, nullptr);
    QELButton* menu = QELButton::btnAddWithArray(items);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getChildrenCount(), 2u);
    // Unlike btnAdd, this creator takes no parent, so the caller has to add the menu to a scene.
    EXPECT_EQ(menu->getParent(), nullptr);
    QELButton* none = QELButton::btnAddWithArray(nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getChildrenCount(), 0u);
}

TEST_F(QELButtonTest, EnabledAndTouchFlags) {
    QELButton* menu = QELButton::btnAdd(item("btn.png"), scene.get(), 384, 512);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->fetchEnable());
    menu->applyEnabled(false);
    EXPECT_FALSE(menu->fetchEnable());
    EXPECT_FALSE(menu->isEnabled());
    menu->applyTouchEnabled(false);
    EXPECT_FALSE(menu->fetchTouchEnable());
    menu->applyTouchEnabled(true);
    // The menu is still disabled at this point, so the touch flag is kept apart from the enabled
    // flag and neither setter changes the other.
    EXPECT_TRUE(menu->fetchTouchEnable());
}

TEST_F(QELButtonTest, AMenuFromBtnAddTakesRealTaps) {
    QELButtonImage* button =
        QELButtonImage::imageAdd("btn.png", "btn_sel.png", receiver.get(), &Receiver::onTap);
    ASSERT_NE(button, nullptr);
    QELButton* menu = QELButton::btnAdd(button, scene.get(), 200, 300);
    ASSERT_NE(menu, nullptr);
    step(1.0f / 60.0f);
    kiln::test::TouchDriver touch;
    // The item is 100 x 20 and centred on the menu at (200, 300), so it covers x 150 to 250 and y
    // 290 to 310, and this tap lands in its middle.
    touch.tap({200, 300});
    EXPECT_EQ(receiver->senders.size(), 1u);
    menu->applyEnabled(false);
    touch.tap({200, 300});
    EXPECT_EQ(receiver->senders.size(), 1u);
    // Outside the item.
    menu->applyEnabled(true);
    // The menu is enabled again first, so only the position can explain the missing callback: x =
    // 400 is 150 beyond the item's right edge at 250.
    touch.tap({400, 300});
    EXPECT_EQ(receiver->senders.size(), 1u);
}

struct AlignCase {
    const char* name;
    bool horizontal;
    float padding;                                     // negative: the default (5)
    std::vector<std::pair<const char*, float>> items;  // file and scale
    std::vector<float> centres;                        // x for rows, y for columns
};

// Names the case in test listings.
void PrintTo(const AlignCase& c, std::ostream* os) {
    *os << c.name;
}

// Builds on QELButtonTest to reuse item(). The added files are square, so the same sizes serve for
// both rows and columns.
class QELAlignTest : public QELButtonTest, public ::testing::WithParamInterface<AlignCase> {
protected:
    void SetUp() override {
        QELButtonTest::SetUp();
        writePng("w100.png", 100, 100);
        writePng("w50.png", 50, 50);
    }
};

TEST_P(QELAlignTest, CentresTheItemsOnTheMenuOrigin) {
    const AlignCase& c = GetParam();
    // A null array gives an empty menu, to which the loop adds the items one at a time.
    QELButton* menu = QELButton::btnAddWithArray(nullptr);
    ASSERT_NE(menu, nullptr);
    std::vector<QELButtonImage*> items;
    for (const auto& [file, scale] : c.items) {
        QELButtonImage* made = item(file);
        ASSERT_NE(made, nullptr);
        // The scale is set before the align call because the layout works from the scaled size at
        // that moment; scaling afterwards would not move the neighbours.
        made->applyScale(scale);
        menu->addObject(made);
        items.push_back(made);
    }
    if (c.horizontal) {
        // A negative padding picks the overload without an argument, so the default is tested
        // through the real call and not by passing 5.
        c.padding < 0 ? menu->alignItemsHorizontally()
                      : menu->alignItemsHorizontallyWithPadding(c.padding);
    } else {
        c.padding < 0 ? menu->alignItemsVertically()
                      : menu->alignItemsVerticallyWithPadding(c.padding);
    }
    // Guards the indexing below, since a case with fewer centres than items would read past the
    // end.
    ASSERT_EQ(items.size(), c.centres.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const kiln::Vec2 p = items[i]->fetchPosition();
        EXPECT_FLOAT_EQ(c.horizontal ? p.x : p.y, c.centres[i]) << c.name << " item " << i;
        // The other axis must stay at 0, so a row is not shifted vertically nor a column sideways.
        EXPECT_FLOAT_EQ(c.horizontal ? p.y : p.x, 0.0f) << c.name << " item " << i;
    }
}

// Worked for "row": the widths plus two gaps make 100 + 50 + 100 + 20 = 270, so the row starts at
// -135 and the centres are -135 + 50 = -85, then 0, then 85. With the default padding, 100 + 5 +
// 100 = 205 starts at -102.5 and gives -52.5 and 52.5. Columns run from positive y downwards. Each
// name becomes part of a test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, QELAlignTest,
    ::testing::Values(
        AlignCase{"row",
                  true,
                  10.0f,
                  {{"w100.png", 1}, {"w50.png", 1}, {"w100.png", 1}},
                  {-85.0f, 0.0f, 85.0f}},
        AlignCase{
            "rowDefaultPadding", true, -1.0f, {{"w100.png", 1}, {"w100.png", 1}}, {-52.5f, 52.5f}},
        // The width is content width x scale X.
        AlignCase{"rowScaled",
                  true,
                  10.0f,
                  {{"w50.png", 2}, {"w50.png", 1}, {"w100.png", 1}},
                  {-85.0f, 0.0f, 85.0f}},
        AlignCase{"single", true, 10.0f, {{"w50.png", 1}}, {0.0f}},
        // Columns: the first item topmost.
        AlignCase{"column",
                  false,
                  10.0f,
                  {{"w100.png", 1}, {"w50.png", 1}, {"w100.png", 1}},
                  {85.0f, 0.0f, -85.0f}},
        AlignCase{"columnDefaultPadding",
                  false,
                  -1.0f,
                  {{"w50.png", 1}, {"w50.png", 1}},
                  {27.5f, -27.5f}}),
    [](const ::testing::TestParamInfo<AlignCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace toolkittest
