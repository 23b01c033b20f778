#pragma once

// The tongue cleaning scene tests' fixture: the shared scene fixture (recording audio, fixed
// random sequence 7, the asset pack required: the scene's contacts come from its images'
// sizes) with the scene run for a chosen patient, its points, and its eye and control checks.

#include <gtest/gtest.h>

#include <cstddef>

#include "QELButtonImage.h"
#include "QELImage.h"
#include "QELLayer.h"
#include "QELMoveMenu.h"
#include "Tongue_Cleaner_View.h"
#include "support/SceneFixture.h"

namespace cleaner_test {

using kiln::test::near;

class CleanerSceneTest : public kiln::test::SceneTest<Tongue_Cleaner_View> {
protected:
    // Tray buttons when the bag is open (design points), in tray order.
    static constexpr kiln::Vec2 kTray[4] = {{225, 91}, {345, 91}, {465, 91}, {584, 91}};
    static constexpr kiln::Vec2 kNext{696, 390};
    static constexpr kiln::Vec2 kLevel{70, 850};
    // Screen point where a returned tool is parked.
    static constexpr kiln::Vec2 kParked{100000, 100000};

    // Touch points that put a held tool's tip on its target.
    static constexpr kiln::Vec2 kScraperOnCoating{324, 217};  // tip (-50, +100): (274, 317)
    static constexpr kiln::Vec2 kSyringeOnTarget{315, 510};   // tip (+125, -110): (440, 400)
    static constexpr kiln::Vec2 kWandOnTongue{300, 230};      // tip (0, +100): (300, 330)
    static constexpr kiln::Vec2 kCanOnTarget{418, 327};       // tip (0, +135): (418, 462)
    // Far from every target and button, on the right and on the left half of the screen.
    static constexpr kiln::Vec2 kRightEmpty{620, 640};
    static constexpr kiln::Vec2 kLeftEmpty{300, 640};

    CleanerSceneTest() : SceneTest("ToungeClener_Mask.png", 7) {}

    // Whether every tray button is disabled and the navigation hidden.
    bool controlsWithdrawn() const {
        bool withdrawn = !m_scene->navigation.nextButton->isVisible() &&
                         !m_scene->navigation.nextButton->isEnabled() &&
                         !m_scene->navigation.levelButton->isVisible();
        for (QELMoveMenu* menu : m_scene->tray.toolMenus)
            withdrawn = withdrawn && !menu->isEnabled();
        return withdrawn;
    }
    bool bothEyesShut() const {
        return !m_scene->rig.pupilL->isVisible() && !m_scene->rig.pupilR->isVisible() &&
               m_scene->rig.eyeClosedL->getPositionX() < 768.0f &&
               m_scene->rig.eyeClosedR->getPositionX() < 768.0f;
    }
    bool rightEyeShut() const {
        return !m_scene->rig.pupilR->isVisible() &&
               near(m_scene->rig.eyeClosedR->getPosition(), {472, 589});
    }
    bool eyesOpen() const {
        return m_scene->rig.pupilL->isVisible() && m_scene->rig.pupilR->isVisible() &&
               m_scene->rig.eyelidL->isVisible() && m_scene->rig.eyelidR->isVisible() &&
               m_scene->rig.eyeClosedL->getPositionX() > 768.0f &&
               m_scene->rig.eyeClosedR->getPositionX() > 768.0f;
    }
    // Index of the one germ that wanders, or -1 when none does (fails if more than one does).
    int wanderingGerm() const {
        int found = -1;
        for (std::size_t i = 0; i < Tongue_Cleaner_View::kGerms; ++i) {
            if (m_scene->germAlive[i] == 1) {
                EXPECT_EQ(found, -1) << "more than one germ wanders";
                found = static_cast<int>(i);
            }
        }
        return found;
    }
};

}  // namespace cleaner_test
