#pragma once

// Shared set-up for the feeding scene tests: the engine fixture (768 x 1024 design space, so
// design points are window points and sx = sy = s = 1) with a recording audio backend and a
// fixed random sequence, and the feeding scene run for a chosen patient. The scene's contacts
// come from its images' sizes, so these tests need the asset pack (KILN_TEST_ASSETS).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Globals.h"
#include "ToungeDoctorPhase6.h"
#include "audio/AudioEngine.h"
#include "audio/RecordingAudioBackend.h"
#include "base/Random.h"
#include "base/RefPtr.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "storage/TextureCache.h"
#include "support/EngineFixture.h"
#include "support/TouchDriver.h"

namespace feeding_test {

inline bool near(kiln::Vec2 a, kiln::Vec2 b, float tolerance = 0.01f) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

// Expects `node` at (expectedX, expectedY) within 0.01.
#define EXPECT_AT(node, expectedX, expectedY)                                                      \
    EXPECT_TRUE(::feeding_test::near((node)->getPosition(), kiln::Vec2((expectedX), (expectedY)))) \
        << #node << " at (" << (node)->getPosition().x << ", " << (node)->getPosition().y          \
        << "), expected (" << (expectedX) << ", " << (expectedY) << ")"

class FeedingSceneTest : public kiln::test::EngineFixture {
protected:
    using Scene = ToungeDoctorPhase6;
    static constexpr kiln::Vec2 kFoodButton{700, 415};
    static constexpr kiln::Vec2 kLevel{70, 850};
    // A point on the patient's forehead, away from every button.
    static constexpr kiln::Vec2 kForehead{384, 760};

    void SetUp() override {
        EngineFixture::SetUp();
        const char* pack = std::getenv("KILN_TEST_ASSETS");
        ASSERT_TRUE(pack && std::filesystem::exists(std::filesystem::path(pack) / "bg.png"))
            << "these tests need the asset pack (KILN_TEST_ASSETS)";
        auto backend = std::make_unique<kiln::RecordingAudioBackend>();
        m_sounds = backend.get();
        kiln::AudioEngine::getInstance()->setBackend(std::move(backend));
        kiln::Random::seed(7);
    }

    void TearDown() override {
        kiln::AudioEngine::destroyInstance();
        kiln::Random::useSystem();
        choose_char = 0;
        EngineFixture::TearDown();
    }

    // Runs the feeding scene for patient `character`, as it stands right after its set-up.
    Scene* startFeeding(int character = 1) {
        choose_char = character;
        director()->runWithScene(Scene::scene());
        m_scene = runningLayer<Scene>();
        return m_scene;
    }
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

    template <class T>
    T* runningLayer() const {
        kiln::Scene* scene = director()->getRunningScene();
        if (!scene || scene->getChildren().empty())
            return nullptr;
        return dynamic_cast<T*>(scene->getChildren().front());
    }

    // Rest point of bottle n (1 to 7) on the plate.
    static kiln::Vec2 bottlePoint(int n) {
        return Scene::kBottleRest[static_cast<std::size_t>(n - 1)];
    }
    static kiln::Vec2 dishPoint(int n) {
        return Scene::kFoodPoints[static_cast<std::size_t>(n - 1)];
    }

    // Whether `sprite` shows the image `file` (through the texture cache).
    static bool shows(const kiln::Sprite* sprite, const std::string& file) {
        return sprite && sprite->getTexture() &&
               sprite->getTexture() == kiln::TextureCache::getInstance()->addImage(file);
    }

    // Picks bottle n and drops it on the pour target: the pour starts.
    void pour(int n) {
        touch.down(bottlePoint(n));
        touch.move(bottlePoint(n) + kiln::Vec2(0, 40));
        touch.move(Scene::kPourPoint);
        touch.up(Scene::kPourPoint);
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

    int timesPlayed(const std::string& file) const {
        int n = 0;
        for (const kiln::AudioCall& call : m_sounds->calls())
            n += call.name == "playEffect" && call.file == file ? 1 : 0;
        return n;
    }

    kiln::test::TouchDriver touch;
    Scene* m_scene = nullptr;

private:
    kiln::RecordingAudioBackend* m_sounds = nullptr;
};

}  // namespace feeding_test
