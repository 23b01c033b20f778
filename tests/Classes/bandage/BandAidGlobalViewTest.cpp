// The bandage colour view over a stand-in for the scene that opens it: the host layer opens
// the view from inside a touch (as the tongue injury scene does when a bandage lands on a
// wound), polls the handshake globals every frame and clears the flag, and has buttons of its
// own under the view to show which touches get through.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BandAidGlobalView.h"
#include "Globals.h"
#include "GoogleAnalytics.h"
#include "QELButton.h"
#include "QELButtonImage.h"
#include "QELMoveMenu.h"
#include "base/AutoreleasePool.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "storage/FileUtils.h"
#include "storage/TextureCache.h"
#include "support/FakeJava.h"
#include "support/ParamName.h"
#include "support/SceneFixture.h"

namespace {

using kiln::Vec2;

// Design points of the colour items' centres, colour n at index n - 1.
Vec2 colorPoint(int n) {
    static constexpr float kX[] = {185.0f, 285.0f, 385.0f, 485.0f, 585.0f};
    return {kX[(n - 1) % 5], n <= 5 ? 640.0f : 400.0f};
}
const Vec2 kClosePoint{600.0f, 835.0f};
// Where the host opens the view: nothing of the host or of the view's items is there.
const Vec2 kOpenPoint{700.0f, 200.0f};
// The host's buttons: an engine menu under colour 3 and one under the empty middle of the
// plate, and a tray-style button (touch-down, not swallowing) under the backdrop alone.
const Vec2 kHostUnderColor3 = colorPoint(3);
const Vec2 kHostUnderPlate{385.0f, 512.0f};
const Vec2 kHostTray{83.0f, 91.0f};

// Stands in for the scene below the view.
class HostLayer : public kiln::Layer {
public:
    static HostLayer* create() {
        auto* layer = new HostLayer();
        if (!layer->init()) {
            layer->release();
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }

    void touchesBegan(const kiln::TouchSet&, kiln::Event*) override { ++touchesSeen; }
    void touchesMoved(const kiln::TouchSet&, kiln::Event*) override {
        ++touchesSeen;
        // A bandage has just been placed: open the colour view on top and wait for it.
        if (openOnMove && !view) {
            view = BandAidGlobalView::create();
            addChild(view, 700);
            schedule(&HostLayer::selectCheck);
        }
    }
    void touchesEnded(const kiln::TouchSet&, kiln::Event*) override { ++touchesSeen; }

    // What the scene does every frame while it waits: read the colour once the flag is up,
    // then clear the flag and stop waiting.
    void selectCheck(float) {
        if (!bandaidSelectionCheck)
            return;
        ++flagRaises;
        colorRead = Bandaid_Color_Tag;
        bandaidSelectionCheck = false;
        unschedule(&HostLayer::selectCheck);
    }

    bool openOnMove = true;
    BandAidGlobalView* view = nullptr;
    int touchesSeen = 0;
    int flagRaises = 0;
    int colorRead = 0;
    std::vector<Vec2> hostButtonsFired;

protected:
    bool init() override {
        if (!Layer::init())
            return false;
        setTouchEnabled(true);
        for (Vec2 at : {kHostUnderColor3, kHostUnderPlate}) {
            QELButtonImage* item = QELButtonImage::imageAdd(
                "bandage_btn.png", "bandage_btn.png",
                [this, at](kiln::Ref*) { hostButtonsFired.push_back(at); });
            QELButton::btnAdd(item, this, at.x, at.y);
        }
        QELButtonImage* tray =
            QELButtonImage::imageAdd("bandage_btn.png", "bandage_btn.png",
                                     [this](kiln::Ref*) { hostButtonsFired.push_back(kHostTray); });
        QELMoveMenu::btnAdd(tray, this, kHostTray.x, kHostTray.y);
        return true;
    }
};

class BandAidGlobalViewTest : public kiln::test::SceneFixture {
protected:
    BandAidGlobalViewTest() : SceneFixture({}, {}, JavaSide::Fake) {}

    static bool haveAssets() { return packHas("Bandages_Plate.png"); }

    // Runs the host scene and opens the view from a touch, as the scene does; the view is
    // then stepped `settle` seconds (0.3 s: the colours have grown in).
    BandAidGlobalView* open(float settle = 0.3f) {
        m_host = HostLayer::create();
        kiln::Scene* scene = kiln::Scene::create();
        scene->addChild(m_host);
        director()->runWithScene(scene);
        stepFrames(1);
        touch.down(kOpenPoint);
        touch.move(kOpenPoint + Vec2(5.0f, 0.0f));
        touch.up(kOpenPoint + Vec2(5.0f, 0.0f));
        m_host->touchesSeen = 0;
        step(settle);
        return m_host->view;
    }

    std::size_t clicks() const { return audioCalls("playEffect", "Click.mp3"); }

    // Steps frame by frame until the flag the view raises has been seen by the host; returns
    // the seconds that took, or -1 after `limit` seconds.
    float secondsUntilRaised(float limit) {
        for (int frame = 1; frame <= static_cast<int>(limit * 60.0f); ++frame) {
            stepFrames(1);
            if (m_host->flagRaises > 0 || bandaidSelectionCheck)
                return static_cast<float>(frame) / 60.0f;
        }
        return -1.0f;
    }

    // A resource root holding only the named files of the pack.
    void useRootWith(const std::vector<std::string>& files) {
        const std::filesystem::path pack = packRoot();
        const std::filesystem::path root = std::filesystem::path(tempDir()) / "root";
        std::filesystem::create_directories(root);
        for (const std::string& file : files)
            std::filesystem::copy_file(pack / file, root / file);
        kiln::FileUtils::getInstance()->setResourceRoot(root.string());
    }

    HostLayer* m_host = nullptr;
};

TEST_F(BandAidGlobalViewTest, BuildsThePlateAndGrowsTheColoursIn) {
    if (!haveAssets())
        GTEST_SKIP() << "no asset pack";
    BandAidGlobalView* view = open(0.0f);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getParent(), m_host);
    EXPECT_EQ(view->getZOrder(), 700);
    EXPECT_EQ(Bandaid_Color_Tag, 1001);
    EXPECT_FALSE(bandaidSelectionCheck);
    EXPECT_THAT(
        java().callsOf(GoogleAnalytics::kBridgeClass, "sendScreen"),
        testing::ElementsAre(testing::Field(&kiln::test::JavaCall::strings,
                                            testing::ElementsAre("Tuvrina_BandAidGlobalView"))));

    // The backdrop's menu, the plate's, ten colour menus, the close menu.
    ASSERT_EQ(view->getChildrenCount(), 13u);
    ASSERT_NE(view->backgroundItem(), nullptr);
    EXPECT_EQ(view->backgroundItem()->getParent(), view->getChildren()[0]);
    EXPECT_EQ(view->backgroundItem()->getParent()->getPosition(), Vec2(384.0f, 512.0f));
    // The dim backdrop reaches the edges of a 9 : 21 phone and a 16 : 10 tablet around the
    // design space, so that it holds back touches on the scene behind it there too.
    EXPECT_EQ(view->backgroundItem()->getBoundingBox().size, kiln::Size(1640.0f, 1792.0f));
    ASSERT_NE(view->plateItem(), nullptr);
    EXPECT_EQ(view->plateItem()->getParent(), view->getChildren()[1]);
    EXPECT_EQ(view->plateItem()->getParent()->getPosition(), Vec2(384.0f, 512.0f));
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        QELButtonImage* item = view->colorItem(n);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getParent(), view->getChildren()[static_cast<std::size_t>(n + 1)]);
        EXPECT_EQ(item->fetchTag(), 1000 + n);
        EXPECT_EQ(item->getParent()->getPosition(), colorPoint(n));
        EXPECT_EQ(item->getScaleX(), 0.0f);
        EXPECT_EQ(item->getScaleY(), 0.0f);
    }
    ASSERT_NE(view->closeItem(), nullptr);
    EXPECT_EQ(view->closeItem()->getParent(), view->getChildren()[12]);
    EXPECT_EQ(view->closeItem()->getParent()->getPosition(), kClosePoint);

    // Colours grow to full size in 0.2 s; the close button wobbles from 0.5 s to 1.1 s.
    step(0.2f);
    for (int n = 1; n <= 10; ++n) {
        EXPECT_FLOAT_EQ(view->colorItem(n)->getScaleX(), 1.0f) << n;
        EXPECT_FLOAT_EQ(view->colorItem(n)->getScaleY(), 1.0f) << n;
    }
    struct Wobble {
        float at;
        float degrees;
    };
    float now = 0.2f;
    for (Wobble w :
         {Wobble{0.5f, 0.0f}, Wobble{0.7f, 10.0f}, Wobble{0.9f, -10.0f}, Wobble{1.1f, 0.0f}}) {
        step(w.at - now);
        now = w.at;
        EXPECT_NEAR(view->closeItem()->getRotation(), w.degrees, 0.01f) << "at " << w.at;
    }
    EXPECT_FALSE(bandaidSelectionCheck);
    EXPECT_EQ(clicks(), 0u);
}

// Each colour, chosen with a real tap: the choice and the exit each play a click; the flag
// comes up 1.3 s after the tap, with the colour's tag for the scene to read; the view is
// hidden and nothing of the tap reached the scene (not even its button under colour 3).
class BandAidColourChoiceTest : public BandAidGlobalViewTest,
                                public testing::WithParamInterface<int> {};

TEST_P(BandAidColourChoiceTest, SetsTheTagThenTheFlagAfterTheExit) {
    if (!haveAssets())
        GTEST_SKIP() << "no asset pack";
    const int n = GetParam();
    BandAidGlobalView* view = open();
    ASSERT_NE(view, nullptr);

    touch.tap(colorPoint(n));
    EXPECT_EQ(clicks(), 2u);
    EXPECT_TRUE(view->isExiting());
    EXPECT_FALSE(bandaidSelectionCheck);

    EXPECT_NEAR(secondsUntilRaised(3.0f), 1.3f, 0.5f / 60.0f);
    EXPECT_FALSE(view->isVisible());
    stepFrames(2);
    EXPECT_EQ(m_host->flagRaises, 1);
    EXPECT_EQ(m_host->colorRead, 1000 + n);
    EXPECT_FALSE(bandaidSelectionCheck);
    EXPECT_EQ(m_host->touchesSeen, 0);
    EXPECT_TRUE(m_host->hostButtonsFired.empty());
    EXPECT_EQ(clicks(), 2u);
}

INSTANTIATE_TEST_SUITE_P(TenColours, BandAidColourChoiceTest, testing::Range(1, 11),
                         kiln::test::PrintedName());

TEST_F(BandAidGlobalViewTest, CloseLeavesTheDefaultColourAndShrinksEverything) {
    if (!haveAssets())
        GTEST_SKIP() << "no asset pack";
    BandAidGlobalView* view = open();
    ASSERT_NE(view, nullptr);

    touch.tap(kClosePoint);
    EXPECT_EQ(clicks(), 1u);

    // The exit, from the tap: colours wobble +25, -25, 0 and shrink by 0.8 s; the close
    // button shrinks in 0.5 s; the plate waits 0.8 s and shrinks by 1.2 s.
    struct Frame {
        float at;
        float colorDegrees;
        float colorScale;
        float closeScale;
        float plateScale;
    };
    float now = 0.0f;
    for (Frame f : {Frame{0.2f, 25.0f, 1.0f, 0.6f, 1.0f}, Frame{0.4f, -25.0f, 1.0f, 0.2f, 1.0f},
                    Frame{0.6f, 0.0f, 1.0f, 0.0f, 1.0f}, Frame{0.8f, 0.0f, 0.0f, 0.0f, 1.0f},
                    Frame{1.0f, 0.0f, 0.0f, 0.0f, 0.5f}, Frame{1.2f, 0.0f, 0.0f, 0.0f, 0.0f}}) {
        step(f.at - now);
        now = f.at;
        SCOPED_TRACE(f.at);
        for (int n = 1; n <= 10; ++n) {
            EXPECT_NEAR(view->colorItem(n)->getRotation(), f.colorDegrees, 0.01f) << n;
            EXPECT_NEAR(view->colorItem(n)->getScaleX(), f.colorScale, 0.01f) << n;
            EXPECT_NEAR(view->colorItem(n)->getScaleY(), f.colorScale, 0.01f) << n;
        }
        EXPECT_NEAR(view->closeItem()->getScaleX(), f.closeScale, 0.01f);
        EXPECT_NEAR(view->plateItem()->getScaleX(), f.plateScale, 0.01f);
        EXPECT_TRUE(view->isVisible());
        EXPECT_FALSE(bandaidSelectionCheck);
        EXPECT_EQ(m_host->flagRaises, 0);
    }
    step(0.1f);
    EXPECT_FALSE(view->isVisible());
    stepFrames(1);
    EXPECT_EQ(m_host->flagRaises, 1);
    EXPECT_EQ(m_host->colorRead, 1001);
    EXPECT_EQ(view->getParent(), m_host) << "the view stays in the scene, hidden";
}

// Taps on the backdrop or on the plate, away from every colour and from close: nothing
// happens, and nothing reaches the scene below (its layer, its engine menu under the plate,
// its touch-down tray button under the backdrop).
TEST_F(BandAidGlobalViewTest, TapsOutsideTheItemsDoNothingAndStayInTheView) {
    if (!haveAssets())
        GTEST_SKIP() << "no asset pack";
    BandAidGlobalView* view = open();
    ASSERT_NE(view, nullptr);

    const Vec2 points[] = {
        kHostTray,        {5.0f, 5.0f},     {763.0f, 1019.0f}, {384.0f, 900.0f}, kHostUnderPlate,
        {235.0f, 640.0f}, {385.0f, 700.0f}, {130.0f, 520.0f},  {600.0f, 885.0f}, {384.0f, 300.0f},
    };
    for (Vec2 p : points) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        touch.tap(p);
        touch.drag(p, p + Vec2(3.0f, 3.0f), 2);
        stepFrames(1);
    }
    step(2.0f);
    EXPECT_FALSE(view->isExiting());
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(bandaidSelectionCheck);
    EXPECT_EQ(m_host->flagRaises, 0);
    EXPECT_EQ(Bandaid_Color_Tag, 1001);
    EXPECT_EQ(clicks(), 0u);
    EXPECT_EQ(m_host->touchesSeen, 0);
    EXPECT_TRUE(m_host->hostButtonsFired.empty());

    // The view still answers after all that.
    touch.tap(colorPoint(7));
    EXPECT_NEAR(secondsUntilRaised(3.0f), 1.3f, 0.5f / 60.0f);
    stepFrames(1);
    EXPECT_EQ(m_host->colorRead, 1007);
}

// Once a colour is chosen, later taps during the exit change nothing: not the colour, not the
// time the flag comes up, no more clicks; that includes a tap in the bottom-left corner
// after the items have shrunk to nothing.
TEST_F(BandAidGlobalViewTest, TapsDuringTheExitChangeNothing) {
    if (!haveAssets())
        GTEST_SKIP() << "no asset pack";
    BandAidGlobalView* view = open();
    ASSERT_NE(view, nullptr);

    touch.tap(colorPoint(4));
    ASSERT_EQ(clicks(), 2u);
    step(0.1f);
    touch.tap(colorPoint(8));
    touch.tap(kClosePoint);
    step(0.8f);  // 0.9 s: colours and close have shrunk to nothing
    touch.tap({10.0f, 10.0f});
    touch.tap({40.0f, 25.0f});
    touch.tap(colorPoint(9));
    EXPECT_EQ(clicks(), 2u);
    EXPECT_EQ(Bandaid_Color_Tag, 1004);
    EXPECT_EQ(m_host->touchesSeen, 0);
    EXPECT_TRUE(m_host->hostButtonsFired.empty());

    // The flag comes up 1.3 s after the first tap (0.9 s have gone).
    EXPECT_NEAR(secondsUntilRaised(2.0f), 0.4f, 0.5f / 60.0f);
    stepFrames(1);
    EXPECT_EQ(m_host->colorRead, 1004);
    step(2.0f);
    EXPECT_EQ(m_host->flagRaises, 1);
    EXPECT_FALSE(bandaidSelectionCheck);
    EXPECT_EQ(clicks(), 2u);
}

// Hidden, the view takes no touches: they reach the scene and its buttons again, and the view
// only keeps the touch point, dropping unused textures when a touch begins.
TEST_F(BandAidGlobalViewTest, HiddenViewLetsTouchesThroughToTheScene) {
    if (!haveAssets())
        GTEST_SKIP() << "no asset pack";
    BandAidGlobalView* view = open();
    ASSERT_NE(view, nullptr);
    touch.tap(kClosePoint);
    ASSERT_GT(secondsUntilRaised(2.0f), 0.0f);
    ASSERT_FALSE(view->isVisible());
    stepFrames(1);
    const std::size_t clicksAtHide = clicks();

    kiln::TextureCache* cache = kiln::TextureCache::getInstance();
    ASSERT_NE(cache->addImage("ice.png"), nullptr);
    kiln::AutoreleasePool::instance().drain();
    const std::size_t cached = cache->textureCount();

    touch.tap(kHostUnderColor3);
    touch.tap(kHostTray);
    touch.tap(kClosePoint);
    EXPECT_THAT(m_host->hostButtonsFired, testing::ElementsAre(kHostUnderColor3, kHostTray));
    EXPECT_GT(m_host->touchesSeen, 0);
    EXPECT_EQ(clicks(), clicksAtHide);
    EXPECT_EQ(view->touchPoint(), kClosePoint);
    EXPECT_LT(cache->textureCount(), cached);
    step(2.0f);
    EXPECT_EQ(m_host->flagRaises, 1);
    EXPECT_FALSE(bandaidSelectionCheck);
}

// Missing images: each is logged by the texture cache and its item is left out. Without the
// close button the colours still work; without any colour or close button the view could
// never be left, so it closes at once with the default colour.
TEST_F(BandAidGlobalViewTest, MissingImagesLeaveAViewThatCanStillBeLeft) {
    if (!haveAssets())
        GTEST_SKIP() << "no asset pack";
    std::vector<std::string> files = {"bandage_btn.png", "Click.mp3",
                                      "playarea_injury_complete_bg.png", "Bandages_Plate.png"};
    for (int n = 1; n <= 10; ++n)
        files.push_back("bandage" + std::to_string(n) + ".png");
    useRootWith(files);

    BandAidGlobalView* view = open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->closeItem(), nullptr);
    EXPECT_TRUE(logContains("Bandages_Close.png"));
    touch.tap(kClosePoint);
    EXPECT_FALSE(view->isExiting());
    touch.tap(colorPoint(2));
    EXPECT_NEAR(secondsUntilRaised(2.0f), 1.3f, 0.5f / 60.0f);
    stepFrames(1);
    EXPECT_EQ(m_host->colorRead, 1002);
}

TEST_F(BandAidGlobalViewTest, WithoutItsImagesTheViewClosesAtOnce) {
    if (!haveAssets())
        GTEST_SKIP() << "no asset pack";
    useRootWith({"bandage_btn.png"});

    BandAidGlobalView* view = open(0.0f);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(view->colorItem(1), nullptr);
    EXPECT_EQ(view->closeItem(), nullptr);
    EXPECT_TRUE(logContains("BandAidGlobalView: no colour and no close button"));
    stepFrames(1);
    EXPECT_EQ(m_host->flagRaises, 1);
    EXPECT_EQ(m_host->colorRead, 1001);
    // Touches reach the scene again.
    touch.tap(kHostUnderPlate);
    EXPECT_THAT(m_host->hostButtonsFired, testing::ElementsAre(kHostUnderPlate));
}

TEST_F(BandAidGlobalViewTest, SceneWrapsOneView) {
    kiln::Scene* scene = BandAidGlobalView::scene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<BandAidGlobalView*>(scene->getChildren().front()), nullptr);
}

}  // namespace
