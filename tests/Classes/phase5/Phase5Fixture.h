#pragma once

// Shared set-up for the fifth treatment scene's tests: the engine fixture with a recording
// audio backend and a fixed random sequence, the scene run for patient 1. The scene's contacts
// come from its images' sizes, so these tests need the asset pack (KILN_TEST_ASSETS).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Globals.h"
#include "QELImage.h"
#include "ToungeDoctorPhase5.h"
#include "audio/AudioEngine.h"
#include "audio/RecordingAudioBackend.h"
#include "base/Random.h"
#include "scene/Node.h"
#include "scene/ParticleSystem.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "storage/Texture2D.h"
#include "support/EngineFixture.h"
#include "support/TouchDriver.h"

namespace phase5_test {

using Scene5 = ToungeDoctorPhase5;

inline bool near(kiln::Vec2 a, kiln::Vec2 b, float tolerance = 0.01f) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

// Expects `node` at (expectedX, expectedY) within 0.01.
#define EXPECT_AT(node, expectedX, expectedY)                                                     \
    EXPECT_TRUE(::phase5_test::near((node)->getPosition(), kiln::Vec2((expectedX), (expectedY)))) \
        << #node << " at (" << (node)->getPosition().x << ", " << (node)->getPosition().y         \
        << "), expected (" << (expectedX) << ", " << (expectedY) << ")"

// The file a sprite's texture was loaded from ("" without texture).
inline std::string textureOf(const kiln::Node* node) {
    const auto* sprite = dynamic_cast<const kiln::Sprite*>(node);
    return sprite && sprite->getTexture() ? sprite->getTexture()->key() : std::string();
}

class Phase5Test : public kiln::test::EngineFixture {
protected:
    static constexpr kiln::Vec2 kJoystick{690, 920};
    static constexpr kiln::Vec2 kNext{70, 725};
    static constexpr kiln::Vec2 kBag{85, 85};
    static constexpr kiln::Vec2 kSpotHome{384, 512};
    // A point away from every button, the knob and the targets.
    static constexpr kiln::Vec2 kQuiet{384, 960};

    void SetUp() override {
        EngineFixture::SetUp();
        const char* pack = std::getenv("KILN_TEST_ASSETS");
        ASSERT_TRUE(pack && std::filesystem::exists(std::filesystem::path(pack) / "Phase5_Bg.png"))
            << "these tests need the asset pack (KILN_TEST_ASSETS)";
        auto backend = std::make_unique<kiln::RecordingAudioBackend>();
        m_sounds = backend.get();
        kiln::AudioEngine::getInstance()->setBackend(std::move(backend));
        kiln::Random::seed(11);
        choose_char = 1;
    }

    void TearDown() override {
        kiln::AudioEngine::destroyInstance();
        kiln::Random::useSystem();
        choose_char = 0;
        EngineFixture::TearDown();
    }

    // Runs the scene; no frame has been drawn yet.
    Scene5* start() {
        director()->runWithScene(Scene5::scene());
        m_scene = runningLayer<Scene5>();
        return m_scene;
    }
    // The scene with the bag open and every tool button at its tray point.
    Scene5* startWithTools() {
        Scene5* scene = start();
        step(2.0f);
        return scene;
    }

    template <class T>
    T* runningLayer() const {
        kiln::Scene* scene = director()->getRunningScene();
        if (!scene || scene->getChildren().empty())
            return nullptr;
        return dynamic_cast<T*>(scene->getChildren().front());
    }

    // Puts the spotlight (rim and mask) at `point`, as the joystick would.
    void shineOn(kiln::Vec2 point) {
        m_scene->spotRim->setPosition(point);
        m_scene->spotMask->setPosition(point);
    }

    kiln::RecordingAudioBackend& sounds() { return *m_sounds; }
    int timesPlayed(const std::string& file) const {
        int n = 0;
        for (const kiln::AudioCall& call : m_sounds->calls())
            n += call.name == "playEffect" && call.file == file ? 1 : 0;
        return n;
    }
    // Whether `file` is playing now as a loop.
    bool looping(const std::string& file) const {
        for (const auto& [id, effect] : m_sounds->effects()) {
            if (effect.file == file && effect.loop)
                return true;
        }
        return false;
    }
    int playingEffects() const { return static_cast<int>(m_sounds->effects().size()); }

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
    void pressTool(Scene5::Tool tool) { touch.down(Scene5::kToolPoints[tool]); }
    // `count` moves of the finger to `point` (no frames in between).
    void moveTimes(kiln::Vec2 point, int count) {
        for (int i = 0; i < count; ++i)
            touch.move(point);
    }

    kiln::test::TouchDriver touch;
    Scene5* m_scene = nullptr;

private:
    kiln::RecordingAudioBackend* m_sounds = nullptr;
};

}  // namespace phase5_test
