// The tool hands with two tools under one finger: without grabOnlyOne the touch takes hold of
// both (and a move drags both), with it only the first in hand order; a release lets go of
// what was taken.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ToolHands.h"
#include "ToolLoops.h"
#include "ToolTray.h"
#include "base/RefPtr.h"
#include "scene/Node.h"
#include "support/EngineFixture.h"

namespace {

using kiln::Vec2;

class ToolHandsTest : public kiln::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        for (int i = 0; i < 2; ++i) {
            sprites[i] = kiln::RefPtr<kiln::Node>(kiln::Node::create());
            sprites[i]->setContentSize({100, 100});
            sprites[i]->setAnchorPoint({0.5f, 0.5f});
            sprites[i]->setPosition(kUnderFinger);
            PatientTool tool;
            tool.sprite = sprites[i].get();
            tool.held = &held[i];
            tool.onGrab = [this, i] { grabs.push_back(i); };
            tool.spriteOffset = Vec2(10.0f * static_cast<float>(i + 1), 0);
            tray.tools.push_back(std::move(tool));
        }
    }
    void TearDown() override {
        sprites[0].reset();
        sprites[1].reset();
        EngineFixture::TearDown();
    }

    static constexpr Vec2 kUnderFinger{300, 300};
    ToolTray tray;
    ToolLoops loops;
    ToolHands hands{tray, loops};
    kiln::RefPtr<kiln::Node> sprites[2];
    int held[2] = {0, 0};
    std::vector<int> grabs;
};

TEST_F(ToolHandsTest, WithoutGrabOnlyOneATouchTakesEveryToolUnderIt) {
    hands.grab(kUnderFinger);
    EXPECT_EQ(held[0], 1);
    EXPECT_EQ(held[1], 1);
    EXPECT_EQ(grabs, (std::vector<int>{0, 1}));
    EXPECT_TRUE(hands.drag({400, 500}, DesignSpace{}));
    EXPECT_EQ(sprites[0]->getPosition(), Vec2(410, 500));
    EXPECT_EQ(sprites[1]->getPosition(), Vec2(420, 500));
}

TEST_F(ToolHandsTest, WithGrabOnlyOneATouchTakesTheFirstInHandOrderOnly) {
    hands.grabOnlyOne = true;
    hands.grab(kUnderFinger);
    EXPECT_EQ(held[0], 1);
    EXPECT_EQ(held[1], 0);
    EXPECT_EQ(grabs, (std::vector<int>{0}));
    // Only the tool held follows the finger; the other stays under the first touch.
    EXPECT_TRUE(hands.drag({400, 500}, DesignSpace{}));
    EXPECT_EQ(sprites[0]->getPosition(), Vec2(410, 500));
    EXPECT_EQ(sprites[1]->getPosition(), kUnderFinger);
    std::vector<PatientTool*> letGo;
    hands.release([&](PatientTool& tool) { letGo.push_back(&tool); });
    EXPECT_EQ(letGo, (std::vector<PatientTool*>{&tray.tools[0]}));

    // The hand order, not the tray's, says which one is first.
    held[0] = 0;
    grabs.clear();
    sprites[0]->setPosition(kUnderFinger);
    hands.handOrder = {1, 0};
    hands.grab(kUnderFinger);
    EXPECT_EQ(held[0], 0);
    EXPECT_EQ(held[1], 1);
    EXPECT_EQ(grabs, (std::vector<int>{1}));
}

TEST_F(ToolHandsTest, WithGrabOnlyOneAToolThatRefusesLeavesTheTouchToTheNext) {
    hands.grabOnlyOne = true;
    tray.tools[0].allowGrab = [] { return false; };
    hands.grab(kUnderFinger);
    EXPECT_EQ(held[0], 0);
    EXPECT_EQ(held[1], 1);
    EXPECT_EQ(grabs, (std::vector<int>{1}));
}

}  // namespace
