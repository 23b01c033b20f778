// What the teeth scene builds, and where; and that it plays on without its assets.

#include "Level_Screen.h"
#include "PatientSceneFixture.h"
#include "QELButton.h"
#include "QELButtonImage.h"
#include "QELImage.h"
#include "QELLayer.h"
#include "QELMoveMenu.h"
#include "QELParticle.h"
#include "storage/FileUtils.h"
#include "support/ParamName.h"

namespace patient_test {
namespace {

using kiln::Vec2;

// Builds the teeth scene and checks where its sprites stand, how they are stacked and how
// transparent they begin, then plays the tools to see what gets logged. The layout tests compare
// sprites with fixed points and with each other's place in the parent's child list. The
// per-patient test runs all five tools for patients 1 to 4 and accepts no warning or error line.
// The last test moves the resource root before the scene is built and expects logged problems, yet
// the same play must still run through to leaving the scene.
class TeethLayoutTest : public PatientSceneTest {
protected:
    int errorLines() const {
        int n = 0;
        // Warnings count as much as errors, so a run passes the zero check only if neither level
        // was logged.
        for (const auto& line : log().lines())
            n += line.level == kiln::LogLevel::Error || line.level == kiln::LogLevel::Warn ? 1 : 0;
        return n;
    }
    // Index of `node` among its parent's children in drawing order.
    static std::size_t drawIndex(const kiln::Node* node) {
        // The index is looked up in the node's own parent, so two results can be compared only
        // when both nodes share one parent.
        const auto& siblings = node->getParent()->getChildren();
        for (std::size_t i = 0; i < siblings.size(); ++i) {
            if (siblings[i] == node)
                return i;
        }
        return siblings.size();
    }
    // Takes each tray tool in turn over the mouth and lets it go there.
    void useEveryTool() {
        // Each pass is a complete pick, drag and release. Letting go at x 385 starts the
        // one-second flight home, and the 1.1 s step outlasts it, so the tray has the tool back
        // before the next one is picked.
        for (std::size_t tool = 0; tool < 5; ++tool) {
            touch.down(kTray[tool]);
            touch.move({380, 420});
            touch.move({385, 510});
            touch.up({385, 510});
            step(1.1f);
        }
    }
};

class TeethEveryPatientTest : public TeethLayoutTest, public ::testing::WithParamInterface<int> {};

TEST_P(TeethEveryPatientTest, BuildsWithEveryImageFoundAndPlaysEveryTool) {
    Teeth_View* scene = startTeethWithTray(GetParam());
    ASSERT_NE(scene, nullptr);
    useEveryTool();
    EXPECT_EQ(errorLines(), 0);
    // The count above only says that something went wrong; this loop puts the text of each
    // offending line into the test output.
    for (const auto& line : log().lines()) {
        if (line.level == kiln::LogLevel::Error || line.level == kiln::LogLevel::Warn)
            ADD_FAILURE() << line.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Patients, TeethEveryPatientTest, ::testing::Values(1, 2, 3, 4),
                         kiln::test::PrintedName());

TEST_F(TeethLayoutTest, TeethStainsAndCavitiesStandOnTheirPoints) {
    Teeth_View* scene = startTeeth();
    // One point serves three sprites: a tooth and both its stains share the same position, and
    // only the drawing order separates them.
    for (std::size_t i = 0; i < Teeth_View::kTeeth; ++i) {
        const Vec2 p = kToothPoint[i];
        EXPECT_AT(scene->teeth[i], p.x, p.y);
        EXPECT_AT(scene->yellowStains[i], p.x, p.y);
        EXPECT_AT(scene->greenStains[i], p.x, p.y);
        EXPECT_EQ(scene->greenStains[i]->getOpacity(), 255);
        EXPECT_EQ(scene->yellowStains[i]->getOpacity(), 255);
        // Each tooth under its yellow stain under its green one.
        EXPECT_LT(drawIndex(scene->teeth[i]), drawIndex(scene->yellowStains[i]));
        EXPECT_LT(drawIndex(scene->yellowStains[i]), drawIndex(scene->greenStains[i]));
        EXPECT_EQ(scene->teeth[i]->getParent(), static_cast<kiln::Node*>(scene->rig.faceLayer));
    }
    // Entry k is the tooth that carries cavity k, so cavity 3 must stand on the point of tooth 6
    // and cavity 6 on that of tooth 11.
    const std::size_t onTooth[Teeth_View::kCavities] = {1, 2, 4, 6, 8, 9, 11};
    for (std::size_t k = 0; k < Teeth_View::kCavities; ++k) {
        const Vec2 p = kToothPoint[onTooth[k]];
        EXPECT_AT(scene->cavities[k], p.x, p.y);
    }
    // The upper lip's gum covers the upper row only, the lips close the mouth over both.
    EXPECT_GT(drawIndex(scene->rig.upperLip1), drawIndex(scene->greenStains[5]));
    // Together with the check before it, this pins the lip between green stain 5 and tooth 6:
    // teeth 0 to 5 form the row it covers, and later ones are drawn over it.
    EXPECT_LT(drawIndex(scene->rig.upperLip1), drawIndex(scene->teeth[6]));
    EXPECT_GT(drawIndex(scene->rig.upperLip2), drawIndex(scene->cavities[6]));
    EXPECT_GT(drawIndex(scene->rig.nose), drawIndex(scene->rig.lipsSideView));
    EXPECT_AT(scene->rig.nose, 385.0f, 510.0f);
    EXPECT_AT(scene->noseDrop, 346.0f, 496.0f);
    // A vertical scale of zero keeps the drop in place but flat, until its timed growth begins.
    EXPECT_FLOAT_EQ(scene->noseDrop->getScaleY(), 0.0f);
}

TEST_F(TeethLayoutTest, FoamWaitsTransparentOnItsPlaces) {
    Teeth_View* scene = startTeeth();
    EXPECT_AT(scene->foam[0], 328.0f, 441.0f);
    EXPECT_AT(scene->foam[22], 384.0f, 396.0f);
    // The two scale checks sample different bubbles, since bubbles differ in size: 0.7 for number
    // 4 and 0.3 for number 9.
    EXPECT_FLOAT_EQ(scene->foam[4]->getScaleX(), 0.7f);
    EXPECT_FLOAT_EQ(scene->foam[9]->getScaleY(), 0.3f);
    for (std::size_t j = 0; j < Teeth_View::kFoamSprites; ++j)
        EXPECT_EQ(scene->foam[j]->getOpacity(), 0);
    // Only the first 23 are used; the rest wait off screen.
    EXPECT_AT(scene->foam[23], 10000.0f, 10000.0f);
    // A sprite outside the used range keeps the default scale of 1.
    EXPECT_FLOAT_EQ(scene->foam[29]->getScaleX(), 1.0f);
}

TEST_F(TeethLayoutTest, ControlsStandWhereTheTrayAndNavigationPutThem) {
    Teeth_View* scene = startTeeth();
    EXPECT_AT(scene->rig.background, 386.0f, 512.0f);
    // The bag menu starts left of the screen and slides in, so its position is checked both before
    // and after the half-second step.
    EXPECT_AT(scene->tray.bagMenu, -100.0f, 91.0f);
    step(0.5f);
    EXPECT_AT(scene->tray.bagMenu, 83.0f, 91.0f);
    EXPECT_AT(scene->navigation.nextMenu, 696.0f, 390.0f);
    EXPECT_TRUE(scene->navigation.nextButton->isVisible());
    EXPECT_TRUE(scene->navigation.nextButton->isEnabled());
    EXPECT_AT(scene->navigation.levelMenu, 70.0f, 850.0f);
    EXPECT_EQ(scene->navigation.levelMenu->getZOrder(), 100);
    EXPECT_EQ(scene->navigation.levelButton->getTag(), 1001);
    EXPECT_FLOAT_EQ(scene->navigation.levelButton->getScaleY(), 0.8f);
    EXPECT_AT(scene->hint.banner, 679.0f, 293.0f);
    EXPECT_EQ(scene->hint.banner->getAnchorPoint(), Vec2(0.5f, 1.0f));
    // The tools wait off screen; the probe is invisible.
    for (const kiln::Node* tool :
         {static_cast<kiln::Node*>(scene->greenRemover), static_cast<kiln::Node*>(scene->tissue),
          static_cast<kiln::Node*>(scene->brush), static_cast<kiln::Node*>(scene->drill),
          static_cast<kiln::Node*>(scene->heldBraces)}) {
        // Only a lower bound on x is checked, because the waiting tools need not share one parking
        // point.
        EXPECT_GE(tool->getPositionX(), 10000.0f);
    }
    EXPECT_FALSE(scene->toolProbe->isVisible());
    // The remover and the drill animate even while they wait.
    EXPECT_EQ(scene->greenRemover->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(scene->drill->getNumberOfRunningActions(), 1u);
    ASSERT_NE(scene->bracesSparkle, nullptr);
}

TEST_F(TeethLayoutTest, WithoutAnyAssetTheScenePlaysOnWithoutCrashing) {
    // The root has to change before the scene is started, because the images are requested while
    // it is being built.
    kiln::FileUtils::getInstance()->setResourceRoot(tempDir());
    Teeth_View* scene = startTeethWithTray(1);
    ASSERT_NE(scene, nullptr);
    EXPECT_GT(errorLines(), 0);  // each missing file is reported
    useEveryTool();
    touch.tap(kForehead);
    stepFrames(3);
    touch.tap(kForehead);
    step(1.0f);
    // Back must still leave the scene after all this; one frame later the running layer is no
    // longer the teeth scene.
    touch.back();
    stepFrames(1);
    EXPECT_EQ(runningLayer<Teeth_View>(), nullptr);
}

}  // namespace
}  // namespace patient_test
