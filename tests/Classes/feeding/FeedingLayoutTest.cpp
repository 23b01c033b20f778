// The feeding scene as its set-up builds it: rig differences, mouth, plate and bottles flying
// in, the food button with its idle wobble, the hidden food menu, and no tray or Next.

#include <string>

#include "FeedingSceneFixture.h"
#include "MenuPanel.h"
#include "MenuTouchDown.h"
#include "QELButton.h"
#include "QELButtonImage.h"
#include "QELImage.h"
#include "QELLayer.h"
#include "QELParticle.h"
#include "support/ParamName.h"

namespace feeding_test {
namespace {

using kiln::Vec2;

// Position of `node` among its parent's children (the order they were added in, for equal z).
long childIndex(const kiln::Node* node) {
    const auto& children = node->getParent()->getChildren();
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i] == node)
            return static_cast<long>(i);
    }
    return -1;
}

struct BottleCase {
    int bottle;
    Vec2 start;
    Vec2 rest;
    float delay;
};

void PrintTo(const BottleCase& c, std::ostream* out) {
    *out << "bottle " << c.bottle;
}

class FeedingBottleFlightTest : public FeedingSceneTest,
                                public ::testing::WithParamInterface<BottleCase> {};

// 7, 1, 2, 3 on the upper row and 4, 5, 6 on the lower one, each rising from below the screen
// after its delay, 1 s each.
TEST_P(FeedingBottleFlightTest, RisesFromBelowAfterItsDelay) {
    const BottleCase c = GetParam();
    Scene* scene = startFeeding();
    const auto i = static_cast<std::size_t>(c.bottle - 1);
    MenuTouchDown* menu = scene->bottleMenus[i];
    QELButtonImage* button = scene->bottleButtons[i];
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTag(), 1000 + c.bottle);
    EXPECT_EQ(menu->getZOrder(), 20);
    EXPECT_FLOAT_EQ(button->getScaleX(), 0.7f);
    EXPECT_AT(menu, c.start.x, c.start.y);
    if (c.delay > 0.0f) {
        step(c.delay - 0.05f);
        EXPECT_FALSE(menu->isVisible());
        EXPECT_AT(menu, c.start.x, c.start.y);
        step(0.1f);
        EXPECT_TRUE(menu->isVisible());
        EXPECT_GT(menu->getPositionY(), c.start.y);
        step(0.85f);
    } else {
        step(0.05f);
        EXPECT_TRUE(menu->isVisible());
        step(0.9f);
    }
    EXPECT_LT(menu->getPositionY(), c.rest.y + 20.0f);  // still under way at 0.95 s
    step(0.15f);
    EXPECT_AT(menu, c.rest.x, c.rest.y);
    step(3.0f);
    EXPECT_AT(menu, c.rest.x, c.rest.y);
}

INSTANTIATE_TEST_SUITE_P(Plate, FeedingBottleFlightTest,
                         ::testing::Values(BottleCase{7, {150, -190}, {150, 190}, 0.0f},
                                           BottleCase{1, {305, -190}, {305, 190}, 0.3f},
                                           BottleCase{2, {460, -190}, {460, 190}, 0.6f},
                                           BottleCase{3, {615, -190}, {615, 190}, 0.9f},
                                           BottleCase{4, {227.5f, -80}, {227.5f, 80}, 1.2f},
                                           BottleCase{5, {382.5f, -80}, {382.5f, 80}, 1.5f},
                                           BottleCase{6, {537.5f, -80}, {537.5f, 80}, 1.8f}),
                         kiln::test::PrintedName());

TEST_F(FeedingSceneTest, StateAndNodesAfterSetUp) {
    Scene* scene = startFeeding();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->nextBottleTag, 1008);
    EXPECT_EQ(scene->nextFoodTag, 2010);
    EXPECT_FALSE(scene->bottleHeld);
    EXPECT_FALSE(scene->drinkPoured);
    EXPECT_EQ(scene->currentBottle, 0);
    EXPECT_FLOAT_EQ(scene->winSize.width, 768.0f);
    EXPECT_FLOAT_EQ(scene->winSize.height, 1024.0f);

    EXPECT_AT(scene->rig.background, 384, 512);
    EXPECT_AT(scene->hintBoard, -93, 245);
    EXPECT_EQ(scene->hintBoard->getZOrder(), 100);
    EXPECT_AT(scene->plate, 384, 100);
    EXPECT_EQ(scene->plate->getZOrder(), 15);
    EXPECT_AT(scene->pourTarget, 459, 484);
    EXPECT_FALSE(scene->pourTarget->isVisible());
    EXPECT_EQ(scene->pourTarget->getZOrder(), 30);
    EXPECT_AT(scene->openBottle, 10000, 10000);
    EXPECT_AT(scene->liquidStream, 325, 423);

    // Body, face and tongue layers, in that order; the tongue hangs from its anchor.
    ASSERT_NE(scene->rig.tongueLayer, nullptr);
    EXPECT_LT(childIndex(scene->rig.bodyLayer), childIndex(scene->rig.faceLayer));
    EXPECT_LT(childIndex(scene->rig.faceLayer), childIndex(scene->rig.tongueLayer));
    EXPECT_EQ(scene->rig.tongue->getParent(), scene->rig.tongueLayer);
    EXPECT_AT(scene->rig.tongue, 410, 359);
    EXPECT_FLOAT_EQ(scene->rig.tongue->getAnchorPoint().x, 1.0f);
    EXPECT_FLOAT_EQ(scene->rig.tongue->getAnchorPoint().y, 0.71f);
    EXPECT_TRUE(shows(scene->rig.tongue, "tongue.png"));

    // The mouth on the face layer.
    struct Part {
        QELImage* node;
        Vec2 at;
    };
    const Part mouth[] = {
        {scene->rig.throatInner, {386, 410}}, {scene->rig.tongueBack, {396, 408}},
        {scene->rig.smallTongue, {396, 408}}, {scene->rig.upperLip2, {387, 410}},
        {scene->rig.upperTeeth, {389, 451}},  {scene->rig.upperLip1, {387, 410}},
        {scene->rig.lowerTeeth, {390, 382}},  {scene->rig.lipsSideView, {387, 410}},
        {scene->rig.nose, {385, 510}}};
    for (const Part& part : mouth) {
        ASSERT_NE(part.node, nullptr);
        EXPECT_EQ(part.node->getParent(), scene->rig.faceLayer);
        EXPECT_AT(part.node, part.at.x, part.at.y);
    }

    // No tray, hint board or Next; the level button alone.
    EXPECT_TRUE(scene->tray.tools.empty());
    EXPECT_EQ(scene->tray.bagButton, nullptr);
    EXPECT_EQ(scene->navigation.nextButton, nullptr);
    EXPECT_EQ(scene->hint.banner, nullptr);
    ASSERT_NE(scene->navigation.levelMenu, nullptr);
    EXPECT_AT(scene->navigation.levelMenu, kLevel.x, kLevel.y);
    EXPECT_EQ(scene->navigation.levelMenu->getZOrder(), 100);
    EXPECT_EQ(scene->navigation.levelButton->getTag(), 1001);
    EXPECT_FLOAT_EQ(scene->navigation.levelButton->getScaleY(), 0.8f);

    expectNothingFailedToLoad();
}

// The eye outlines are parked far off screen (none shows); character 2's right eye white
// stands at x 483.
TEST_F(FeedingSceneTest, RigShowsNoEyeOutlines) {
    for (int character = 1; character <= 4; ++character) {
        SCOPED_TRACE(character);
        const kiln::RefPtr<Scene> scene = buildFeeding(character);
        ASSERT_NE(scene->rig.eyeOuterR, nullptr);
        EXPECT_AT(scene->rig.eyeOuterR, 504000, 572);
        EXPECT_AT(scene->rig.eyeOuterL, 258000, 572);
        // Made after the brows.
        EXPECT_GT(childIndex(scene->rig.eyeOuterL), childIndex(scene->rig.browL));
        EXPECT_GT(childIndex(scene->rig.eyeOuterR), childIndex(scene->rig.browL));
        if (character == 2) {
            EXPECT_AT(scene->rig.eyeInnerR, 483, 604);
        }
    }
}

TEST_F(FeedingSceneTest, FoodButtonFliesInAfterTwoSeconds) {
    Scene* scene = startFeeding();
    ASSERT_NE(scene->foodMenu, nullptr);
    EXPECT_EQ(scene->foodMenu->getZOrder(), 20);
    EXPECT_AT(scene->foodMenu, 1500, 415);
    step(2.05f);
    EXPECT_FALSE(scene->foodMenu->isVisible());
    EXPECT_AT(scene->foodMenu, 1500, 415);
    step(0.1f);
    EXPECT_TRUE(scene->foodMenu->isVisible());
    EXPECT_LT(scene->foodMenu->getPositionX(), 1500.0f);
    step(1.0f);
    EXPECT_AT(scene->foodMenu, 700, 415);
}

// The food button wobbles after r1 s, for 0.75 s, then rests r2 s, for ever; r1 and r2 are
// drawn once per visit from 2, 3 and 4.
TEST_F(FeedingSceneTest, FoodButtonWobblesWithPausesFixedForTheVisit) {
    Scene* scene = startFeeding();
    const float r1 = static_cast<float>(scene->foodPauseBefore);
    const float r2 = static_cast<float>(scene->foodPauseAfter);
    EXPECT_GE(r1, 2.0f);
    EXPECT_LE(r1, 4.0f);
    EXPECT_GE(r2, 2.0f);
    EXPECT_LE(r2, 4.0f);
    QELButtonImage* item = scene->foodButton;
    auto still = [item] {
        return std::fabs(item->getScaleX() - 1.0f) < 1e-4f &&
               std::fabs(item->getScaleY() - 1.0f) < 1e-4f;
    };
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        // From the cycle's start (already reached): resting, wobbling, resting.
        step(r1 - 0.05f);
        EXPECT_TRUE(still());
        step(0.2f);  // 0.15 s into the first squash
        EXPECT_LT(item->getScaleX(), 0.95f);
        step(0.65f);  // wobble over
        EXPECT_TRUE(still());
        step(r2 - 0.1f);
        EXPECT_TRUE(still());
        step(0.05f);  // back at the cycle's start (r1 + 0.75 + r2 since the last one)
    }

    // Other visits may draw other pauses; each visit keeps its own.
    bool differs = false;
    for (std::uint64_t seed = 1; seed < 20 && !differs; ++seed) {
        kiln::Random::seed(seed);
        const kiln::RefPtr<Scene> other = buildFeeding(1);
        differs = other->foodPauseBefore != scene->foodPauseBefore ||
                  other->foodPauseAfter != scene->foodPauseAfter;
    }
    EXPECT_TRUE(differs);
}

TEST_F(FeedingSceneTest, FoodMenuIsHiddenAtTheFoodButton) {
    Scene* scene = startFeeding();
    for (QELImage* part : {scene->popUpBg, scene->popUp, scene->popUpClose}) {
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->getZOrder(), 60);
        EXPECT_AT(part, 1500, 415);
        EXPECT_FLOAT_EQ(part->getScaleX(), 0.0f);
    }
    for (int n = 1; n <= Scene::kDishes; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        ASSERT_NE(scene->foodPanels[i], nullptr);
        EXPECT_EQ(scene->foodPanels[i]->getZOrder(), 65);
        EXPECT_AT(scene->foodPanels[i], dishPoint(n).x, dishPoint(n).y);
        EXPECT_EQ(scene->foodButtons[i]->getTag(), 2000 + n);
        EXPECT_FLOAT_EQ(scene->foodButtons[i]->getScaleX(), 0.0f);
    }
    EXPECT_FALSE(scene->eatingFood->isVisible());
    EXPECT_AT(scene->eatingFood, 145, 294);
    ASSERT_NE(scene->fireParticles, nullptr);
    ASSERT_NE(scene->normalParticles, nullptr);
    for (QELParticle* particles : {scene->fireParticles, scene->normalParticles}) {
        EXPECT_FALSE(particles->isVisible());
        EXPECT_AT(particles, 366, 363);
        EXPECT_EQ(particles->getZOrder(), 50);
    }
}

// The body and tongue never move; the face bobs only once a touch has ended.
TEST_F(FeedingSceneTest, LayersStillUntilTheFirstTouchEnds) {
    Scene* scene = startFeeding();
    step(4.0f);
    for (kiln::Node* layer : {static_cast<kiln::Node*>(scene->rig.bodyLayer),
                              static_cast<kiln::Node*>(scene->rig.faceLayer),
                              static_cast<kiln::Node*>(scene->rig.tongueLayer)}) {
        EXPECT_AT(layer, 0, 0);
        EXPECT_EQ(layer->getNumberOfRunningActions(), 0u);
    }
    touch.tap(kForehead);
    step(0.5f + 0.75f);  // home, then a quarter of the 3 s bob: the top of the first jump
    EXPECT_NEAR(scene->rig.faceLayer->getPositionY(), 5.0f, 0.3f);
    EXPECT_AT(scene->rig.bodyLayer, 0, 0);
    EXPECT_AT(scene->rig.tongueLayer, 0, 0);
}

}  // namespace
}  // namespace feeding_test
