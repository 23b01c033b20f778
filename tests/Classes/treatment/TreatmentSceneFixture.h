#pragma once

// The tongue treatment scene tests' fixture: the shared scene fixture (recording audio, fixed
// random sequence 8, the asset pack required: the scene's contacts come from its images'
// sizes) with the scene run for a chosen patient, its tool and board points, and the steps
// that lay the plaster and open the design board.

#include <gtest/gtest.h>

#include <cstddef>

#include "QELButtonImage.h"
#include "QELImage.h"
#include "QELMoveMenu.h"
#include "QELParticle.h"
#include "Tongue_Treatment.h"
#include "scene/Node.h"
#include "support/SceneFixture.h"

namespace treatment_test {

using kiln::test::near;

class TreatmentSceneTest : public kiln::test::SceneTest<Tongue_Treatment> {
protected:
    // Tray buttons when the bag is open (design points), in tray order.
    static constexpr kiln::Vec2 kTray[4] = {{225, 91}, {345, 91}, {465, 91}, {584, 91}};
    static constexpr kiln::Vec2 kNext{696, 390};
    static constexpr kiln::Vec2 kLevel{70, 850};
    // Screen point where a returned tool is parked.
    static constexpr kiln::Vec2 kParked{100000, 100000};
    // The board's colour bottles 1 to 10 (design points) and the brush colour each gives.
    static constexpr kiln::Vec2 kBoardBottle[10] = {{150, 775}, {255, 775}, {360, 775}, {465, 775},
                                                    {570, 775}, {150, 650}, {255, 650}, {360, 650},
                                                    {465, 650}, {570, 650}};
    static constexpr kiln::Color3B kBrushColour[10] = {
        {96, 184, 104}, {36, 188, 221}, {121, 79, 160}, {233, 31, 36}, {240, 205, 60},
        {141, 64, 43},  {180, 39, 136}, {47, 110, 182}, {213, 81, 44}, {66, 127, 66}};
    // Touch points that put a held tool's contact point on a target.
    static constexpr kiln::Vec2 kLaserOnPimple[3] = {{295, 105}, {356, 77}, {383, 148}};
    static constexpr kiln::Vec2 kThermometerOnTarget{371, 249};
    static constexpr kiln::Vec2 kOnStitches{253, 307};
    static constexpr kiln::Vec2 kOnTonguePlaster{226, 311};
    // Empty places on the right and the left half of the screen, below the laser's limit.
    static constexpr kiln::Vec2 kRightEmpty{620, 250};
    static constexpr kiln::Vec2 kLeftEmpty{120, 250};
    // Board controls once the board is in.
    static constexpr kiln::Vec2 kEraser{200, 110};
    static constexpr kiln::Vec2 kKnife{568, 110};
    static constexpr kiln::Vec2 kRight{384, 110};
    static constexpr kiln::Vec2 kBoardPlaster{384, 350};

    TreatmentSceneTest() : SceneTest("pimple.png", 8) {}

    bool controlsHidden() const {
        bool hidden = !m_scene->navigation.nextButton->isVisible() &&
                      !m_scene->navigation.levelButton->isVisible();
        for (QELMoveMenu* menu : m_scene->tray.toolMenus)
            hidden = hidden && !menu->isEnabled();
        return hidden;
    }

    // Lays the plaster on the stitches with one drag from its tray button (no frames between).
    void layPlaster() {
        touch.down(kTray[Tongue_Treatment::kPlasterTool]);
        touch.move(kOnStitches);
        touch.up(kOnStitches);
        step(0.5f);
    }
    // Lays the plaster and opens the board; the board's controls are in place afterwards.
    void openBoard() {
        layPlaster();
        touch.tap(kOnTonguePlaster);
        step(2.0f);
    }
    // Colour bottle n (1 to 10) once the board is in.
    static kiln::Vec2 bottle(std::size_t n) { return kBoardBottle[n - 1]; }
};

}  // namespace treatment_test
