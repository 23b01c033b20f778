#pragma once

// The feeding scene tests' fixture: the shared scene fixture (768 x 1024 design space, so
// design points are window points and sx = sy = s = 1; recording audio, fixed random sequence
// 7, the asset pack required: the scene's contacts come from its images' sizes) with the
// feeding scene run or built for a chosen patient, and its pour and food-menu steps.

#include <gtest/gtest.h>

#include <cstddef>

#include "Globals.h"
#include "ToungeDoctorPhase6.h"
#include "base/Log.h"
#include "base/RefPtr.h"
#include "support/SceneFixture.h"

namespace feeding_test {

using kiln::test::near;

class FeedingSceneTest : public kiln::test::SceneTest<ToungeDoctorPhase6> {
protected:
    using Scene = ToungeDoctorPhase6;
    static constexpr kiln::Vec2 kFoodButton{700, 415};
    static constexpr kiln::Vec2 kLevel{70, 850};
    // A point on the patient's forehead, away from every button.
    static constexpr kiln::Vec2 kForehead{384, 760};
    // The pour target, where a bottle dropped on it pours.
    static constexpr kiln::Vec2 kPourPoint{459, 484};
    // Where bottles 1 to 7 rest on the plate, and where dishes 1 to 9 stand in the food menu.
    static constexpr kiln::Vec2 kBottleRest[7] = {
        {305, 190}, {460, 190}, {615, 190}, {227.5f, 80}, {382.5f, 80}, {537.5f, 80}, {150, 190}};
    static constexpr kiln::Vec2 kFoodPoint[9] = {{200, 700}, {384, 725}, {568, 725},
                                                 {200, 525}, {384, 500}, {568, 500},
                                                 {200, 300}, {384, 300}, {568, 300}};
    static constexpr kiln::Vec2 kPopUpClose{660, 860};

    FeedingSceneTest() : SceneTest("bg.png", 7) {}

    // Runs the feeding scene for patient `character`, as it stands right after its set-up.
    Scene* startFeeding(int character = 1) { return start(character); }
    // A feeding layer for patient `character`, built but not running (the director runs one
    // scene per test).
    kiln::RefPtr<Scene> buildFeeding(int character) {
        choose_char = character;
        return kiln::RefPtr<Scene>(Scene::create());
    }
    // The feeding scene once the bottles and the food button have flown in.
    Scene* startSettled(int character = 1) {
        Scene* scene = startFeeding(character);
        step(3.2f);
        return scene;
    }

    // Rest point of bottle n (1 to 7) on the plate.
    static kiln::Vec2 bottlePoint(int n) { return kBottleRest[n - 1]; }
    static kiln::Vec2 dishPoint(int n) { return kFoodPoint[n - 1]; }

    // Picks bottle n and drops it on the pour target: the pour starts.
    void pour(int n) {
        touch.down(bottlePoint(n));
        touch.move(bottlePoint(n) + kiln::Vec2(0, 40));
        touch.move(kPourPoint);
        touch.up(kPourPoint);
    }

    // The food menu open and settled.
    void openFoodMenu() {
        touch.tap(kFoodButton);
        step(1.5f);
    }

    // Every image, plist and sound the scene asked for so far loaded: no warning or error line.
    void expectNothingFailedToLoad() const {
        for (const auto& line : log().lines()) {
            EXPECT_NE(line.level, kiln::LogLevel::Error) << line.text;
            EXPECT_NE(line.level, kiln::LogLevel::Warn) << line.text;
        }
    }
};

}  // namespace feeding_test
