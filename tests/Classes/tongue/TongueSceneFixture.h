#pragma once

// The tongue injury scene tests' fixture: the shared scene fixture (recording audio, fixed
// random sequence 11, the asset pack required: the scene's contacts come from its images'
// sizes) with the scene run for a chosen patient, and its tray and button points.

#include <gtest/gtest.h>

#include "QELButtonImage.h"
#include "QELImage.h"
#include "QELMoveMenu.h"
#include "Tongue_View.h"
#include "support/SceneFixture.h"

namespace tongue_test {

using kiln::test::near;

class TongueSceneTest : public kiln::test::SceneTest<Tongue_View> {
protected:
    // Tray buttons when the bag is open (design points), in tray order.
    static constexpr kiln::Vec2 kTray[5] = {{225, 91}, {345, 91}, {465, 91}, {584, 91}, {705, 91}};
    static constexpr kiln::Vec2 kNext{696, 390};
    static constexpr kiln::Vec2 kLevel{70, 850};
    // A point on the patient's forehead, away from every button, target and tool.
    static constexpr kiln::Vec2 kForehead{384, 760};
    // Screen point where a returned tool is parked.
    static constexpr kiln::Vec2 kParked{100000, 100000};

    TongueSceneTest() : SceneTest("tongue.png", 11) {}
};

}  // namespace tongue_test
