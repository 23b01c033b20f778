// Food in the feeding scene: the pop-up menu opening and closing, each dish eaten with its
// particles, the eating sound and the burp.

#include <string>

#include "FeedingSceneFixture.h"
#include "MenuPanel.h"
#include "QELButton.h"
#include "QELButtonImage.h"
#include "QELImage.h"
#include "QELParticle.h"
#include "support/ParamName.h"

namespace feeding_test {
namespace {

using kiln::Vec2;

class FeedingFoodTest : public FeedingSceneTest {
protected:
    bool bottlesEnabled(bool enabled) const {
        for (QELButtonImage* button : m_scene->bottleButtons) {
            if (button->isEnabled() != enabled)
                return false;
        }
        return true;
    }
    bool dishesEnabled(bool enabled) const {
        for (QELButtonImage* button : m_scene->foodButtons) {
            if (button->isEnabled() != enabled)
                return false;
        }
        return true;
    }
    static bool scaledTo(const kiln::Node* node, float scale) {
        return std::fabs(node->getScaleX() - scale) < 1e-4f &&
               std::fabs(node->getScaleY() - scale) < 1e-4f;
    }
};

TEST_F(FeedingFoodTest, FoodButtonOpensTheMenu) {
    Scene* scene = startSettled();
    touch.tap(kFoodButton);
    EXPECT_EQ(timesPlayed("Click.mp3"), 1);
    EXPECT_TRUE(bottlesEnabled(false));
    EXPECT_FALSE(scene->foodButton->isEnabled());
    EXPECT_TRUE(dishesEnabled(true));

    step(0.5f);  // in place, at its largest
    EXPECT_AT(scene->popUpBg, 384, 512);
    EXPECT_AT(scene->popUp, 384, 512);
    EXPECT_AT(scene->popUpClose, 660, 860);
    EXPECT_NEAR(scene->popUp->getScaleX(), 1.2f, 0.01f);
    EXPECT_TRUE(scaledTo(scene->foodButtons[0], 0.0f));  // the dishes wait 1 s
    step(0.55f);
    for (QELImage* part : {scene->popUpBg, scene->popUp, scene->popUpClose})
        EXPECT_TRUE(scaledTo(part, 1.0f));
    EXPECT_LT(scene->foodButtons[0]->getScaleX(), 0.5f);  // 0.05 s into its growth
    step(0.15f);
    EXPECT_NEAR(scene->foodButtons[4]->getScaleX(), 1.1f, 0.01f);
    step(0.25f);
    for (QELButtonImage* dish : scene->foodButtons)
        EXPECT_TRUE(scaledTo(dish, 1.0f));
}

// A touch inside the close button's box closes the menu: everything shrinks back into the food
// button and the plate answers again.
TEST_F(FeedingFoodTest, CloseButtonClosesTheMenu) {
    Scene* scene = startSettled();
    openFoodMenu();
    touch.tap(kPopUpClose);
    EXPECT_EQ(timesPlayed("Click.mp3"), 2);
    EXPECT_TRUE(bottlesEnabled(true));
    EXPECT_TRUE(scene->foodButton->isEnabled());
    EXPECT_TRUE(dishesEnabled(false));
    step(0.55f);
    for (QELImage* part : {scene->popUpBg, scene->popUp, scene->popUpClose}) {
        EXPECT_TRUE(scaledTo(part, 0.0f));
        EXPECT_AT(part, kFoodButton.x, kFoodButton.y);
    }
    for (QELButtonImage* dish : scene->foodButtons)
        EXPECT_TRUE(scaledTo(dish, 0.0f));
    // Nothing was eaten, and the menu opens again.
    EXPECT_FALSE(scene->eatingFood->isVisible());
    openFoodMenu();
    EXPECT_TRUE(scaledTo(scene->popUp, 1.0f));
}

// While the menu is open the bottles do not answer; a touch elsewhere leaves it open.
TEST_F(FeedingFoodTest, MenuOpenLocksTheBottles) {
    Scene* scene = startSettled();
    openFoodMenu();
    touch.tap(bottlePoint(7));
    EXPECT_FALSE(scene->bottleHeld);
    EXPECT_EQ(scene->currentBottle, 0);
    touch.tap(Vec2(384, 130));
    step(0.6f);
    EXPECT_TRUE(scaledTo(scene->popUp, 1.0f));
}

struct DishCase {
    int dish;
    bool fire;
};

void PrintTo(const DishCase& c, std::ostream* out) {
    *out << "dish " << c.dish;
}

class FeedingDishTest : public FeedingFoodTest, public ::testing::WithParamInterface<DishCase> {};

// A dish closes the menu and flies into the mouth shrinking; its particles (fire for dish 1)
// show from 3 s to 5 s; "Eat.m4a" at 2.5 s and "Belch.m4a" 0.5 s later.
TEST_P(FeedingDishTest, EatenWithParticlesAndABurp) {
    const DishCase c = GetParam();
    Scene* scene = startSettled();
    openFoodMenu();
    touch.down(dishPoint(c.dish));
    EXPECT_FALSE(scene->eatingFood->isVisible());  // a menu panel fires on the release
    touch.up(dishPoint(c.dish));
    EXPECT_EQ(timesPlayed("Click.mp3"), 2);
    EXPECT_TRUE(scene->eatingFood->isVisible());
    EXPECT_AT(scene->eatingFood, 600, 365);
    EXPECT_TRUE(shows(scene->eatingFood, "Food" + std::to_string(c.dish) + "_Eating.png"));
    EXPECT_TRUE(dishesEnabled(false));
    EXPECT_TRUE(bottlesEnabled(true));

    QELParticle* used = c.fire ? scene->fireParticles : scene->normalParticles;
    QELParticle* other = c.fire ? scene->normalParticles : scene->fireParticles;

    step(0.5f);  // the first leg of the path
    EXPECT_NEAR(scene->eatingFood->getPositionX(), 222.0f, 1.5f);
    EXPECT_NEAR(scene->eatingFood->getPositionY(), 307.0f, 1.5f);
    step(0.05f);
    EXPECT_TRUE(scaledTo(scene->popUp, 0.0f));
    step(1.9f);  // 2.45 s
    EXPECT_EQ(timesPlayed("Eat.m4a"), 0);
    EXPECT_LT(scene->eatingFood->getScaleX(), 0.2f);
    step(0.1f);  // 2.55 s
    EXPECT_EQ(timesPlayed("Eat.m4a"), 1);
    EXPECT_AT(scene->eatingFood, 394, 393);
    EXPECT_EQ(timesPlayed("Belch.m4a"), 0);
    step(0.4f);  // 2.95 s
    EXPECT_EQ(timesPlayed("Belch.m4a"), 0);
    EXPECT_FALSE(used->isVisible());
    step(0.1f);  // 3.05 s
    EXPECT_EQ(timesPlayed("Belch.m4a"), 1);
    EXPECT_TRUE(used->isVisible());
    EXPECT_FALSE(other->isVisible());
    EXPECT_TRUE(scaledTo(scene->eatingFood, 0.0f));
    step(1.9f);  // 4.95 s
    EXPECT_TRUE(used->isVisible());
    step(0.1f);
    EXPECT_FALSE(used->isVisible());
    EXPECT_FALSE(other->isVisible());
    expectNothingFailedToLoad();
}

INSTANTIATE_TEST_SUITE_P(Dishes, FeedingDishTest,
                         ::testing::Values(DishCase{1, true}, DishCase{2, false},
                                           DishCase{3, false}, DishCase{4, false},
                                           DishCase{5, false}, DishCase{6, false},
                                           DishCase{7, false}, DishCase{8, false},
                                           DishCase{9, false}),
                         kiln::test::PrintedName());

// A new dish while the last one is still on its way restarts the eating sprite with the new
// image, and its particles show from 3 s to 5 s after it even where the last dish's would
// have ended.
TEST_F(FeedingFoodTest, NewDishRestartsTheEating) {
    Scene* scene = startSettled();
    openFoodMenu();
    touch.tap(dishPoint(2));
    openFoodMenu();  // 1.5 s after the first dish
    touch.tap(dishPoint(5));
    EXPECT_TRUE(shows(scene->eatingFood, "Food5_Eating.png"));
    EXPECT_AT(scene->eatingFood, 600, 365);
    EXPECT_TRUE(scaledTo(scene->eatingFood, 1.0f));
    step(2.55f);
    EXPECT_AT(scene->eatingFood, 394, 393);
    EXPECT_EQ(timesPlayed("Eat.m4a"), 1);  // the first dish never reached the mouth
    step(0.5f);                            // 3.05 s after the second dish
    EXPECT_TRUE(scene->normalParticles->isVisible());
    step(0.5f);  // past the 5 s of the first dish
    EXPECT_TRUE(scene->normalParticles->isVisible());
    step(1.4f);
    EXPECT_TRUE(scene->normalParticles->isVisible());
    step(0.1f);
    EXPECT_FALSE(scene->normalParticles->isVisible());
}

}  // namespace
}  // namespace feeding_test
