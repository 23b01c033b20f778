#pragma once

// Shared set-up for the tongue injury scene tests: the engine fixture with a recording audio
// backend and a fixed random sequence, and the scene run for a chosen patient. The scene's
// contacts come from its images' sizes, so these tests need the asset pack (KILN_TEST_ASSETS).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Globals.h"
#include "QELButtonImage.h"
#include "QELImage.h"
#include "QELMoveMenu.h"
#include "Tongue_View.h"
#include "audio/AudioEngine.h"
#include "audio/RecordingAudioBackend.h"
#include "base/Random.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "storage/Texture2D.h"
#include "storage/TextureCache.h"
#include "support/EngineFixture.h"
#include "support/TouchDriver.h"

namespace tongue_test {

inline bool near(kiln::Vec2 a, kiln::Vec2 b, float tolerance = 0.01f) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

// Expects `node` at (expectedX, expectedY) within 0.01.
#define EXPECT_AT(node, expectedX, expectedY)                                                     \
    EXPECT_TRUE(::tongue_test::near((node)->getPosition(), kiln::Vec2((expectedX), (expectedY)))) \
        << #node << " at (" << (node)->getPosition().x << ", " << (node)->getPosition().y         \
        << "), expected (" << (expectedX) << ", " << (expectedY) << ")"

class TongueSceneTest : public kiln::test::EngineFixture {
protected:
    // Tray buttons when the bag is open (design points), in tray order.
    static constexpr kiln::Vec2 kTray[5] = {{225, 91}, {345, 91}, {465, 91}, {584, 91}, {705, 91}};
    static constexpr kiln::Vec2 kNext{696, 390};
    static constexpr kiln::Vec2 kLevel{70, 850};
    // A point on the patient's forehead, away from every button, target and tool.
    static constexpr kiln::Vec2 kForehead{384, 760};
    // Screen point where a returned tool is parked.
    static constexpr kiln::Vec2 kParked{100000, 100000};

    void SetUp() override {
        EngineFixture::SetUp();
        const char* pack = std::getenv("KILN_TEST_ASSETS");
        ASSERT_TRUE(pack && std::filesystem::exists(std::filesystem::path(pack) / "tongue.png"))
            << "these tests need the asset pack (KILN_TEST_ASSETS)";
        auto backend = std::make_unique<kiln::RecordingAudioBackend>();
        m_sounds = backend.get();
        kiln::AudioEngine::getInstance()->setBackend(std::move(backend));
        kiln::Random::seed(11);
        Bandaid_Color_Tag = 0;
        bandaidSelectionCheck = false;
    }

    void TearDown() override {
        kiln::AudioEngine::destroyInstance();
        kiln::Random::useSystem();
        choose_char = 0;
        Bandaid_Color_Tag = 0;
        bandaidSelectionCheck = false;
        EngineFixture::TearDown();
    }

    // Runs the scene for patient `character`; the bag is still closed.
    Tongue_View* start(int character = 1) {
        choose_char = character;
        director()->runWithScene(Tongue_View::scene());
        m_scene = runningLayer<Tongue_View>();
        return m_scene;
    }
    // The scene with the bag open and every tool in the tray.
    Tongue_View* startWithTray(int character = 1) {
        Tongue_View* scene = start(character);
        step(1.5f);
        return scene;
    }

    // The running scene's layer, if it is a T.
    template <class T>
    T* runningLayer() const {
        kiln::Scene* scene = director()->getRunningScene();
        if (!scene || scene->getChildren().empty())
            return nullptr;
        return dynamic_cast<T*>(scene->getChildren().front());
    }

    kiln::RecordingAudioBackend& sounds() { return *m_sounds; }
    // How many times `file` was started.
    int timesPlayed(const std::string& file) const {
        int n = 0;
        for (const kiln::AudioCall& call : m_sounds->calls())
            n += call.name == "playEffect" && call.file == file ? 1 : 0;
        return n;
    }
    // How many calls named `name` were made.
    int timesCalled(const std::string& name) const {
        int n = 0;
        for (const kiln::AudioCall& call : m_sounds->calls())
            n += call.name == name ? 1 : 0;
        return n;
    }
    // Id of the last start of `file` (0 when never started).
    unsigned effectId(const std::string& file) const {
        unsigned id = 0;
        for (const kiln::AudioCall& call : m_sounds->calls()) {
            if (call.name == "playEffect" && call.file == file)
                id = call.id;
        }
        return id;
    }

    // Whether `sprite` shows the image of `file`.
    static bool shows(const kiln::Sprite* sprite, const std::string& file) {
        return sprite && sprite->getTexture() != nullptr &&
               sprite->getTexture() == kiln::TextureCache::getInstance()->addImage(file);
    }
    // Whether the item's normal image is `file`.
    static bool buttonShows(const QELButtonImage* button, const std::string& file) {
        return button && shows(dynamic_cast<const kiln::Sprite*>(button->getNormalImage()), file);
    }

    // The centre of `node`'s bounding box (in its parent's space).
    static kiln::Vec2 centreOf(const kiln::Node* node) {
        const kiln::Rect box = node->getBoundingBox();
        return kiln::Vec2(box.midX(), box.midY());
    }

    // Whether the navigation and the tray are offered (shown and enabled).
    bool controlsOffered() const {
        bool offered = m_scene->nextButton->isVisible() && m_scene->nextButton->isEnabled() &&
                       m_scene->levelButton->isVisible();
        for (QELMoveMenu* menu : m_scene->toolMenus)
            offered = offered && menu->isEnabled();
        return offered;
    }

    kiln::test::TouchDriver touch;
    Tongue_View* m_scene = nullptr;

private:
    kiln::RecordingAudioBackend* m_sounds = nullptr;
};

}  // namespace tongue_test
