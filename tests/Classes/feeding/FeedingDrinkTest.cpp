// Drinks in the feeding scene: picking, releasing and pouring a bottle, the tongue taking the
// drink's colour, the controls locked during a pour, and a second pick while one is held.

#include <string>

#include "FeedingSceneFixture.h"
#include "MenuTouchDown.h"
#include "QELButton.h"
#include "QELButtonImage.h"
#include "QELImage.h"
#include "support/ParamName.h"

namespace feeding_test {
namespace {

using kiln::Vec2;

class FeedingDrinkTest : public FeedingSceneTest {
protected:
    bool allBottlesShown() const {
        for (QELButtonImage* button : m_scene->bottleButtons) {
            if (!button->isVisible())
                return false;
        }
        return true;
    }
    bool allBottlesEnabled(bool enabled) const {
        for (QELButtonImage* button : m_scene->bottleButtons) {
            if (button->isEnabled() != enabled)
                return false;
        }
        return true;
    }
};

struct DrinkCase {
    int bottle;
    kiln::Color3B liquid;
};

void PrintTo(const DrinkCase& c, std::ostream* out) {
    *out << "bottle " << c.bottle;
}

class FeedingPourTest : public FeedingDrinkTest, public ::testing::WithParamInterface<DrinkCase> {};

// A bottle picked, dragged onto the pour target and poured: the stream takes the drink's
// colour, the bottles and the food button are locked, and 4.8 s later the tongue shows the
// drink and everything is back.
TEST_P(FeedingPourTest, PourColoursTheTongue) {
    const DrinkCase c = GetParam();
    Scene* scene = startSettled();
    const auto i = static_cast<std::size_t>(c.bottle - 1);

    touch.down(bottlePoint(c.bottle));
    EXPECT_TRUE(scene->bottleHeld);
    EXPECT_EQ(scene->currentBottle, c.bottle);
    EXPECT_EQ(timesPlayed("Click.mp3"), 1);
    EXPECT_FALSE(scene->bottleButtons[i]->isVisible());
    EXPECT_AT(scene->openBottle, bottlePoint(c.bottle).x, bottlePoint(c.bottle).y);
    EXPECT_TRUE(shows(scene->openBottle, "bottle" + std::to_string(c.bottle) + "open.png"));
    EXPECT_TRUE(near(scene->bottleHome, Vec2(bottlePoint(c.bottle).x, bottlePoint(c.bottle).y)));
    EXPECT_TRUE(scene->pourTarget->isVisible());
    const kiln::Color3B colour = scene->liquidStream->getColor();
    EXPECT_EQ(colour.r, c.liquid.r);
    EXPECT_EQ(colour.g, c.liquid.g);
    EXPECT_EQ(colour.b, c.liquid.b);

    const Vec2 above = bottlePoint(c.bottle) + Vec2(0, 40);
    touch.move(above);
    EXPECT_AT(scene->openBottle, above.x, above.y);
    EXPECT_FALSE(scene->drinkPoured);
    touch.move(kPourPoint);
    EXPECT_TRUE(scene->drinkPoured);
    EXPECT_FALSE(scene->bottleHeld);
    EXPECT_FALSE(scene->pourTarget->isVisible());
    EXPECT_TRUE(allBottlesEnabled(false));
    EXPECT_FALSE(scene->foodMenu->isEnabled());
    touch.up(kPourPoint);

    step(2.0f);  // turned over the mouth, the stream running
    EXPECT_NEAR(scene->openBottle->getRotation(), -90.0f, 0.01f);
    EXPECT_AT(scene->openBottle, kPourPoint.x, kPourPoint.y);
    EXPECT_TRUE(shows(scene->rig.tongue, "tongue.png"));
    EXPECT_EQ(timesPlayed("ToungeChange.m4a"), 0);

    step(2.75f);  // 4.75 s: not yet
    EXPECT_EQ(timesPlayed("ToungeChange.m4a"), 0);
    EXPECT_TRUE(scene->drinkPoured);
    step(0.1f);
    EXPECT_EQ(timesPlayed("ToungeChange.m4a"), 1);
    EXPECT_EQ(timesPlayed("Particle.mp3"), 1);
    EXPECT_TRUE(shows(scene->rig.tongue, "tongue" + std::to_string(c.bottle) + ".png"));
    EXPECT_EQ(scene->currentBottle, 0);
    EXPECT_FALSE(scene->drinkPoured);
    EXPECT_TRUE(allBottlesShown());
    EXPECT_TRUE(allBottlesEnabled(true));
    EXPECT_TRUE(scene->foodMenu->isEnabled());
    EXPECT_AT(scene->openBottle, 10000, 10000);

    // The bottle animation would end at 5.0 s on the plate; the open bottle stays parked.
    step(0.5f);
    EXPECT_AT(scene->openBottle, 10000, 10000);
    expectNothingFailedToLoad();
}

INSTANTIATE_TEST_SUITE_P(Bottles, FeedingPourTest,
                         ::testing::Values(DrinkCase{1, {1, 132, 11}}, DrinkCase{2, {38, 102, 144}},
                                           DrinkCase{3, {156, 49, 1}}, DrinkCase{4, {23, 110, 67}},
                                           DrinkCase{5, {106, 62, 76}}, DrinkCase{6, {161, 25, 80}},
                                           DrinkCase{7, {1, 105, 115}}),
                         kiln::test::PrintedName());

// A tap on a bottle without a move never pours: the bottle goes home in 0.5 s and the plate
// is whole again.
TEST_F(FeedingDrinkTest, TapWithoutMoveNeverPours) {
    Scene* scene = startSettled();
    touch.down(bottlePoint(3));
    EXPECT_TRUE(scene->bottleHeld);
    touch.up(bottlePoint(3));
    EXPECT_FALSE(scene->bottleHeld);
    EXPECT_FALSE(scene->pourTarget->isVisible());
    step(0.4f);
    EXPECT_FALSE(scene->bottleButtons[2]->isVisible());  // still on its way home
    step(0.2f);
    EXPECT_FALSE(scene->bottleHeld);
    EXPECT_FALSE(scene->drinkPoured);
    EXPECT_EQ(scene->currentBottle, 3);  // a cancelled pick keeps the number until the next
    EXPECT_TRUE(allBottlesShown());
    EXPECT_AT(scene->openBottle, 10000, 10000);
    step(5.0f);
    EXPECT_EQ(timesPlayed("ToungeChange.m4a"), 0);
    EXPECT_TRUE(shows(scene->rig.tongue, "tongue.png"));
}

// A bottle dragged about and let go away from the mouth flies home and is put back.
TEST_F(FeedingDrinkTest, ReleasedAwayFromTheMouthGoesHome) {
    Scene* scene = startSettled();
    touch.down(bottlePoint(5));
    touch.move(Vec2(600, 300));
    EXPECT_AT(scene->openBottle, 600, 300);
    touch.up(Vec2(600, 300));
    step(0.25f);
    EXPECT_LT(scene->openBottle->getPositionY(), 300.0f);
    EXPECT_GT(scene->openBottle->getPositionY(), bottlePoint(5).y);
    step(0.35f);
    EXPECT_FALSE(scene->bottleHeld);
    EXPECT_TRUE(allBottlesShown());
    EXPECT_AT(scene->openBottle, 10000, 10000);
    EXPECT_FALSE(scene->drinkPoured);
}

// A bottle flying home after its release is no longer held: another touch that sweeps over
// the mouth meanwhile neither drags nor pours it.
TEST_F(FeedingDrinkTest, BottleFlyingHomeCannotBePoured) {
    Scene* scene = startSettled();
    touch.tap(bottlePoint(2));
    step(0.1f);
    touch.down(kForehead);
    touch.move(kPourPoint);
    touch.move(kPourPoint + Vec2(5, 0));
    EXPECT_FALSE(scene->drinkPoured);
    touch.up(kPourPoint);
    step(0.5f);
    EXPECT_AT(scene->openBottle, 10000, 10000);
    EXPECT_TRUE(allBottlesShown());
    step(5.0f);
    EXPECT_EQ(timesPlayed("ToungeChange.m4a"), 0);
    EXPECT_TRUE(shows(scene->rig.tongue, "tongue.png"));
}

// During a pour nothing on the plate or the food button answers.
TEST_F(FeedingDrinkTest, ControlsLockedDuringAPour) {
    Scene* scene = startSettled();
    pour(2);
    step(0.5f);
    const int clicks = timesPlayed("Click.mp3");
    touch.tap(bottlePoint(6));
    touch.tap(kFoodButton);
    step(0.2f);
    EXPECT_EQ(timesPlayed("Click.mp3"), clicks);
    EXPECT_EQ(scene->currentBottle, 2);
    EXPECT_TRUE(scene->drinkPoured);
    EXPECT_FLOAT_EQ(scene->popUp->getScaleX(), 0.0f);
    step(4.5f);
    EXPECT_FALSE(scene->drinkPoured);
    touch.tap(bottlePoint(6));
    EXPECT_EQ(timesPlayed("Click.mp3"), clicks + 1);
    EXPECT_EQ(scene->currentBottle, 6);
}

// Each new drink replaces the tongue's colour.
TEST_F(FeedingDrinkTest, EveryDrinkReplacesTheLastOne) {
    Scene* scene = startSettled();
    pour(4);
    step(5.0f);
    EXPECT_TRUE(shows(scene->rig.tongue, "tongue4.png"));
    pour(7);
    step(5.0f);
    EXPECT_TRUE(shows(scene->rig.tongue, "tongue7.png"));
    EXPECT_EQ(timesPlayed("ToungeChange.m4a"), 2);
    EXPECT_AT(scene->rig.tongue, 410, 359);
}

// Picking a second bottle while one is held puts the first one back and picks the second.
TEST_F(FeedingDrinkTest, SecondPickPutsTheFirstBack) {
    Scene* scene = startSettled();
    touch.down(bottlePoint(1), 0);
    touch.move(Vec2(300, 300), 0);
    touch.down(bottlePoint(4), 1);
    EXPECT_TRUE(scene->bottleButtons[0]->isVisible());
    EXPECT_FALSE(scene->bottleButtons[3]->isVisible());
    EXPECT_EQ(scene->currentBottle, 4);
    EXPECT_TRUE(scene->bottleHeld);
    EXPECT_TRUE(shows(scene->openBottle, "bottle4open.png"));
    EXPECT_TRUE(near(scene->bottleHome, Vec2(bottlePoint(4).x, bottlePoint(4).y)));
    EXPECT_AT(scene->openBottle, bottlePoint(4).x, bottlePoint(4).y);
}

// A pick while the last one is still flying home: the old flight must not carry the new
// bottle off or end the new pick when it lands.
TEST_F(FeedingDrinkTest, PickDuringTheReturnOfTheLastOne) {
    Scene* scene = startSettled();
    touch.down(bottlePoint(1));
    touch.move(Vec2(300, 300));
    touch.up(Vec2(300, 300));
    step(0.2f);
    touch.down(bottlePoint(2));
    step(1.0f);
    EXPECT_TRUE(scene->bottleHeld);
    EXPECT_EQ(scene->currentBottle, 2);
    EXPECT_AT(scene->openBottle, bottlePoint(2).x, bottlePoint(2).y);
    EXPECT_TRUE(scene->bottleButtons[0]->isVisible());
    EXPECT_FALSE(scene->bottleButtons[1]->isVisible());
    touch.move(kPourPoint);
    EXPECT_TRUE(scene->drinkPoured);
    touch.up(kPourPoint);
    step(5.0f);
    EXPECT_TRUE(shows(scene->rig.tongue, "tongue2.png"));
}

}  // namespace
}  // namespace feeding_test
