#pragma once

// The fifth treatment scene tests' fixture: the shared scene fixture (recording audio, fixed
// random sequence 11, the asset pack required: the scene's contacts come from its images'
// sizes) with the scene run for patient 1, its points, and its spotlight, sound and burst
// helpers.

#include <gtest/gtest.h>

#include <string>

#include "QELImage.h"
#include "ToungeDoctorPhase5.h"
#include "scene/Node.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"
#include "storage/Texture2D.h"
#include "support/SceneFixture.h"

namespace phase5_test {

using kiln::test::near;
using Scene5 = ToungeDoctorPhase5;

// The file a sprite's texture was loaded from ("" without texture).
inline std::string textureOf(const kiln::Node* node) {
    const auto* sprite = dynamic_cast<const kiln::Sprite*>(node);
    return sprite && sprite->getTexture() ? sprite->getTexture()->key() : std::string();
}

// The laser's, bug drill's, cotton stick's and tube's buttons, where each tool flies back.
inline constexpr kiln::Vec2 kToolPoint[4] = {{235, 85}, {385, 85}, {535, 85}, {685, 85}};
// Where a tool out of use waits.
inline constexpr kiln::Vec2 kToolParking{10000, 10000};
// The start colour of the star burst of bugs 1 to 4.
inline constexpr kiln::Color3B kBugBurstColour[4] = {
    {60, 114, 0}, {241, 50, 16}, {206, 30, 12}, {29, 47, 49}};

class Phase5Test : public kiln::test::SceneTest<ToungeDoctorPhase5> {
protected:
    static constexpr kiln::Vec2 kJoystick{690, 920};
    static constexpr kiln::Vec2 kNext{70, 725};
    static constexpr kiln::Vec2 kBag{85, 85};
    static constexpr kiln::Vec2 kSpotHome{384, 512};
    // A point away from every button, the knob and the targets.
    static constexpr kiln::Vec2 kQuiet{384, 960};

    Phase5Test() : SceneTest("Phase5_Bg.png", 11) {}

    // Patient 1 is chosen before each test.
    void SetUp() override {
        SceneTest::SetUp();
        choose_char = 1;
    }

    // Runs the scene for patient 1; no frame has been drawn yet.
    Scene5* start() { return SceneTest::start(1); }
    // The scene with the bag open and every tool button at its tray point.
    Scene5* startWithTools() {
        Scene5* scene = start();
        step(2.0f);
        return scene;
    }

    // Puts the spotlight (rim and mask) at `point`, as the joystick would.
    void shineOn(kiln::Vec2 point) {
        m_scene->spotlight.spotRim->setPosition(point);
        m_scene->spotlight.spotMask->setPosition(point);
    }

    // Whether `file` is playing now as a loop.
    bool looping(const std::string& file) const {
        for (const auto& [id, effect] : sounds().effects()) {
            if (effect.file == file && effect.loop)
                return true;
        }
        return false;
    }
    int playingEffects() const { return static_cast<int>(sounds().effects().size()); }

    // Particle systems of the scene layer made from `plist` standing at `point`.
    int burstsAt(const std::string& plist, kiln::Vec2 point) const {
        int n = 0;
        for (kiln::Node* child : m_scene->getChildren()) {
            const auto* burst = dynamic_cast<const kiln::ParticleSystem*>(child);
            n += burst && burst->getPlistFile() == plist && near(child->getPosition(), point) ? 1
                                                                                              : 0;
        }
        return n;
    }
    int bursts(const std::string& plist) const {
        int n = 0;
        for (kiln::Node* child : m_scene->getChildren()) {
            const auto* burst = dynamic_cast<const kiln::ParticleSystem*>(child);
            n += burst && burst->getPlistFile() == plist ? 1 : 0;
        }
        return n;
    }

    // Presses tool button `tool` (its touch stays down).
    void pressTool(Scene5::Tool tool) { touch.down(kToolPoint[tool]); }
    // `count` moves of the finger to `point` (no frames in between).
    void moveTimes(kiln::Vec2 point, int count) {
        for (int i = 0; i < count; ++i)
            touch.move(point);
    }
};

}  // namespace phase5_test
