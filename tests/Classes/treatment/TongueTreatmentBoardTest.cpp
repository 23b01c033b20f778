// The plaster design board of the tongue treatment scene: opening it from the laid plaster,
// the colour bottles, the eraser, the knife and the Right button that applies the design.

#include <filesystem>
#include <fstream>
#include <string>

#include "MenuPanel.h"
#include "MenuTouchDown.h"
#include "SpriteMask.h"
#include "TreatmentSceneFixture.h"
#include "scene/RenderTexture.h"
#include "storage/Image.h"
#include "support/ParamName.h"

namespace treatment_test {
namespace {

using kiln::Vec2;

class TongueTreatmentBoardTest : public TreatmentSceneTest {
protected:
    std::filesystem::path savedDesign() const {
        return std::filesystem::path(tempDir()) / "Save_Temp.png";
    }
    // Presses the knife button and drags the knife onto the board plaster (the first move only
    // brings the knife there), then `strokes` moves over the plaster; the finger stays down.
    void knifeStrokes(int strokes) {
        touch.down(kKnife);
        touch.move(kBoardPlaster);
        for (int i = 0; i < strokes; ++i)
            touch.move(kBoardPlaster + Vec2(static_cast<float>(i % 2), 0));
    }
};

TEST_F(TongueTreatmentBoardTest, OpensOnlyFromTheLaidPlasterAndBringsItsControlsIn) {
    Tongue_Treatment* scene = startWithTray();
    // Nothing lies on the stitches yet.
    touch.tap(kOnTonguePlaster);
    EXPECT_FALSE(scene->boardOpen);
    EXPECT_EQ(scene->board.boardPlaster, nullptr);

    layPlaster();
    touch.tap(kOnTonguePlaster);
    EXPECT_TRUE(scene->boardOpen);
    EXPECT_EQ(timesPlayed("btnpress.mp3"), 1);
    ASSERT_NE(scene->board.boardPlaster, nullptr);
    ASSERT_NE(scene->board.drawingTexture, nullptr);
    ASSERT_NE(scene->board.outlineMask, nullptr);
    EXPECT_EQ(scene->board.boardPlaster->getZOrder(), 14);
    EXPECT_EQ(scene->board.drawingTexture->getZOrder(), 14);
    EXPECT_EQ(scene->board.outlineMask->getZOrder(), 14);
    EXPECT_AT(scene->board.boardPlaster, 384, 350);
    EXPECT_FLOAT_EQ(scene->board.boardPlaster->getScale(), 1.01f);
    EXPECT_EQ(scene->board.outlineMask->getObject(), scene->board.boardBack);
    EXPECT_EQ(scene->board.outlineMask->maskSprite(), scene->board.maskShape);
    EXPECT_AT(scene->board.boardFront, 384, 512);
    // The tray and the bag are off while the board is open.
    EXPECT_FALSE(scene->tray.bagButton->isEnabled());
    EXPECT_FALSE(scene->navigation.nextButton->isEnabled());
    for (QELMoveMenu* menu : scene->tray.toolMenus)
        EXPECT_FALSE(menu->isEnabled());
    EXPECT_FALSE(scene->tray.tools[Tongue_Treatment::kSprayTool].button->isEnabled());

    // Bottles drop in one after the other, the buttons rise.
    step(0.3f);
    EXPECT_FALSE(near(scene->board.bottleMenus[9]->getPosition(), bottle(10), 1.0f));
    step(1.7f);
    for (std::size_t n = 1; n <= Tongue_Treatment::kColours; ++n)
        EXPECT_TRUE(near(scene->board.bottleMenus[n - 1]->getPosition(), bottle(n)))
            << "bottle " << n;
    EXPECT_AT(scene->board.eraserMenu, kEraser.x, kEraser.y);
    EXPECT_AT(scene->board.knifeMenu, kKnife.x, kKnife.y);
    EXPECT_AT(scene->board.rightMenu, kRight.x, kRight.y);

    // A second touch on the plaster while the board is open rebuilds nothing.
    QELImage* plaster = scene->board.boardPlaster;
    touch.tap(kOnTonguePlaster);
    EXPECT_EQ(scene->board.boardPlaster, plaster);
    EXPECT_EQ(timesPlayed("btnpress.mp3"), 1);
}

class BottleColourTest : public TongueTreatmentBoardTest,
                         public ::testing::WithParamInterface<std::size_t> {};

TEST_P(BottleColourTest, BottleGivesTheBrushItsColourWhenTheFingerLifts) {
    Tongue_Treatment* scene = startWithTray();
    openBoard();
    const std::size_t n = GetParam();
    const int pressesBefore = timesPlayed("btnpress.mp3");
    touch.down(bottle(n));
    EXPECT_FALSE(scene->board.brushMode) << "a bottle fires when the finger lifts";
    touch.up(bottle(n));
    EXPECT_TRUE(scene->board.brushMode);
    EXPECT_EQ(timesPlayed("btnpress.mp3"), pressesBefore + 1);
    const kiln::Color3B expected = kBrushColour[n - 1];
    EXPECT_EQ(scene->board.brush->getColor(), expected);
    EXPECT_EQ(scene->board.brush->getOpacity(), 255);
    EXPECT_EQ(scene->board.brush->getBlendFunc(),
              (kiln::BlendFunc{kiln::blend::kOne, kiln::blend::kOneMinusSrcAlpha}));
}

INSTANTIATE_TEST_SUITE_P(Bottles, BottleColourTest, ::testing::Values(1u, 4u, 5u, 8u, 10u),
                         kiln::test::PrintedName());

TEST_F(TongueTreatmentBoardTest, EraserRestartsFromThePlainPlasterUntilTheNextStroke) {
    Tongue_Treatment* scene = startWithTray();
    openBoard();
    touch.tap(bottle(2));
    touch.tap(kEraser);
    EXPECT_FALSE(scene->board.brushMode);
    EXPECT_TRUE(scene->board.eraserMode);
    EXPECT_TRUE(scene->board.designReset);
    ASSERT_NE(scene->board.boardPlaster, nullptr);
    EXPECT_TRUE(shows(scene->board.boardPlaster, "plaster1.png"));
    ASSERT_NE(scene->board.drawingTexture, nullptr);

    // The first move of a stroke brings the parked brush over the plaster, the next paints.
    touch.tap(bottle(3));
    touch.down(kBoardPlaster);
    touch.move(kBoardPlaster);
    EXPECT_TRUE(scene->board.designReset);
    touch.move(kBoardPlaster + Vec2(30, 0));
    EXPECT_FALSE(scene->board.designReset);
    EXPECT_AT(scene->board.brush, kBoardPlaster.x + 30, kBoardPlaster.y);
    touch.up(kBoardPlaster + Vec2(30, 0));
}

TEST_F(TongueTreatmentBoardTest, KnifeFadesThePlasterByFivePerMoveAndCutsOnTheFiftySecond) {
    Tongue_Treatment* scene = startWithTray();
    openBoard();
    knifeStrokes(10);
    EXPECT_TRUE(scene->board.knifeMode);
    EXPECT_EQ(timesPlayed("Scissor.mp3"), 1);
    EXPECT_TRUE(lastPlayLooped("Scissor.mp3"));
    EXPECT_TRUE(buttonShows(scene->board.knifeButton, "blank_button.png"));
    EXPECT_EQ(scene->board.boardPlaster->getOpacity(), 255 - 10 * 5);

    // Lifting the finger puts the knife away and keeps the opacity reached.
    const int stopsBefore = timesCalled("stopAllEffects");
    touch.up(kBoardPlaster);
    EXPECT_FALSE(scene->board.knifeMode);
    EXPECT_EQ(timesCalled("stopAllEffects"), stopsBefore + 1);
    EXPECT_AT(scene->board.knife, 10000, 10000);
    EXPECT_TRUE(buttonShows(scene->board.knifeButton, "BTN_Plaster_Knife.png"));
    EXPECT_EQ(scene->board.boardPlaster->getOpacity(), 205);
    // A drag without the knife button cuts nothing.
    touch.drag(kBoardPlaster, kBoardPlaster + Vec2(5, 0), 5);
    EXPECT_EQ(scene->board.boardPlaster->getOpacity(), 205);

    // 41 more strokes reach 0; the 52nd overlapping move of all finishes the cut.
    knifeStrokes(41);
    EXPECT_EQ(scene->board.boardPlaster->getOpacity(), 0);
    EXPECT_FALSE(scene->plasterCut);
    EXPECT_EQ(burstsAt(20), 0);
    touch.move(kBoardPlaster);
    EXPECT_TRUE(scene->plasterCut);
    EXPECT_EQ(burstsAt(20), 1);
    EXPECT_EQ(scene->board.outlineMask, nullptr);
    EXPECT_EQ(scene->board.drawingTexture, nullptr);
    ASSERT_NE(scene->board.boardPlaster, nullptr);
    EXPECT_FALSE(scene->board.boardPlaster->isVisible());
    EXPECT_FALSE(scene->tonguePlaster->isVisible());
    EXPECT_FALSE(scene->stitches->isVisible());
    QELButtonImage* plasterButton = scene->tray.tools[Tongue_Treatment::kPlasterTool].button;
    EXPECT_TRUE(plasterButton->isEnabled());
    EXPECT_TRUE(buttonShows(plasterButton, "plasterbtn.png"));
    // Further moves cut nothing more.
    touch.move(kBoardPlaster);
    EXPECT_EQ(burstsAt(20), 1);
    touch.up(kBoardPlaster);

    // The cut plaster cannot open the board again.
    touch.tap(kRight);
    step(1.2f);
    touch.tap(kOnTonguePlaster);
    EXPECT_FALSE(scene->boardOpen);
}

TEST_F(TongueTreatmentBoardTest, RightAfterTheCutAppliesNothing) {
    Tongue_Treatment* scene = startWithTray();
    openBoard();
    knifeStrokes(52);
    touch.up(kBoardPlaster);
    ASSERT_TRUE(scene->plasterCut);

    touch.tap(kRight);
    EXPECT_FALSE(scene->boardOpen);
    EXPECT_FALSE(std::filesystem::exists(savedDesign()));
    EXPECT_FALSE(scene->tonguePlaster->isVisible());
    EXPECT_FALSE(scene->stitches->isVisible());
    EXPECT_EQ(scene->board.boardPlaster, nullptr);
    step(2.1f);
    EXPECT_FLOAT_EQ(scene->hint.banner->getScaleY(), 0.0f);
    EXPECT_TRUE(controlsOffered());
    // A new plaster can be fetched and laid again.
    layPlaster();
    EXPECT_EQ(scene->plasterState, 3);
    EXPECT_FALSE(scene->plasterCut);
    EXPECT_TRUE(scene->tonguePlaster->isVisible());
}

TEST_F(TongueTreatmentBoardTest, RightAppliesTheDesignSavesItAndGivesTheTrayBack) {
    Tongue_Treatment* scene = startWithTray();
    // An older design of the same name is replaced, never appended to.
    {
        std::ofstream old(savedDesign(), std::ios::binary);
        old << "not a png";
    }
    openBoard();
    touch.tap(bottle(4));
    touch.drag(kBoardPlaster, kBoardPlaster + Vec2(60, 0), 6);

    touch.tap(kRight);
    EXPECT_FALSE(scene->boardOpen);
    EXPECT_FALSE(scene->board.rightButton->isEnabled());
    EXPECT_FALSE(scene->board.knifeButton->isEnabled());
    EXPECT_FALSE(scene->board.eraserButton->isEnabled());
    EXPECT_EQ(scene->board.boardPlaster, nullptr);
    EXPECT_EQ(scene->board.drawingTexture, nullptr);
    EXPECT_EQ(scene->board.outlineMask, nullptr);
    EXPECT_EQ(burstsAt(20), 1);
    kiln::Image saved;
    ASSERT_TRUE(saved.loadFile(savedDesign().string()));
    EXPECT_EQ(saved.width(), 220);
    EXPECT_EQ(saved.height(), 104);
    for (const auto& entry : std::filesystem::directory_iterator(tempDir()))
        EXPECT_EQ(entry.path().filename(), "Save_Temp.png") << "left behind: " << entry.path();

    // The tongue plaster shows the clipped design, upright.
    ASSERT_NE(scene->tonguePlaster->getTexture(), nullptr);
    EXPECT_TRUE(scene->tonguePlaster->getTexture()->ownedByRenderTarget);
    EXPECT_TRUE(scene->tonguePlaster->isFlipY());
    EXPECT_TRUE(scene->tonguePlaster->isVisible());

    step(0.9f);
    EXPECT_FALSE(scene->navigation.nextButton->isVisible());
    EXPECT_FALSE(scene->navigation.levelButton->isVisible());
    step(0.2f);
    EXPECT_TRUE(controlsOffered());
    EXPECT_TRUE(scene->tray.bagButton->isEnabled());
    EXPECT_AT(scene->board.boardFront, 10000, 10000);
    // The plaster button stays off until the knife has cut the plaster away.
    EXPECT_FALSE(scene->tray.tools[Tongue_Treatment::kPlasterTool].button->isEnabled());
    step(1.0f);
    EXPECT_TRUE(near(scene->board.bottleMenus[0]->getPosition(), bottle(1) + Vec2(0, 1000)));
    EXPECT_AT(scene->board.rightMenu, kRight.x, -150);

    // Reopening shows the applied design on the board plaster.
    touch.tap(kOnTonguePlaster);
    ASSERT_TRUE(scene->boardOpen);
    ASSERT_NE(scene->board.boardPlaster, nullptr);
    EXPECT_EQ(scene->board.boardPlaster->getTexture(), scene->tonguePlaster->getTexture());
    EXPECT_TRUE(scene->board.boardPlaster->isFlipY());
    EXPECT_TRUE(scene->board.rightButton->isEnabled());
}

}  // namespace
}  // namespace treatment_test
