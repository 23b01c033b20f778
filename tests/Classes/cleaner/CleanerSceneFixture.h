#pragma once

// Shared set-up for the tongue cleaning scene tests: the engine fixture with a recording audio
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
#include "QELLayer.h"
#include "QELMoveMenu.h"
#include "Tongue_Cleaner_View.h"
#include "audio/AudioEngine.h"
#include "audio/RecordingAudioBackend.h"
#include "base/Random.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "storage/Texture2D.h"
#include "storage/TextureCache.h"
#include "support/EngineFixture.h"
#include "support/TouchDriver.h"

namespace cleaner_test {

inline bool near(kiln::Vec2 a, kiln::Vec2 b, float tolerance = 0.01f) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

// Expects `node` at (expectedX, expectedY) within 0.01.
#define EXPECT_AT(node, expectedX, expectedY)                                                      \
    EXPECT_TRUE(::cleaner_test::near((node)->getPosition(), kiln::Vec2((expectedX), (expectedY)))) \
        << #node << " at (" << (node)->getPosition().x << ", " << (node)->getPosition().y          \
        << "), expected (" << (expectedX) << ", " << (expectedY) << ")"

class CleanerSceneTest : public kiln::test::EngineFixture {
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

    void SetUp() override {
        EngineFixture::SetUp();
        const char* pack = std::getenv("KILN_TEST_ASSETS");
        ASSERT_TRUE(pack &&
                    std::filesystem::exists(std::filesystem::path(pack) / "ToungeClener_Mask.png"))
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

    // Runs the scene for patient `character`; the bag is still closed.
    Tongue_Cleaner_View* start(int character = 1) {
        choose_char = character;
        director()->runWithScene(Tongue_Cleaner_View::scene());
        m_scene = runningLayer<Tongue_Cleaner_View>();
        return m_scene;
    }
    // The scene with the bag open and every tool in the tray.
    Tongue_Cleaner_View* startWithTray(int character = 1) {
        Tongue_Cleaner_View* scene = start(character);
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
    // Whether `file` was last started as a loop and is still playing.
    bool loopPlaying(const std::string& file) const {
        for (const auto& [id, effect] : m_sounds->effects()) {
            if (effect.file == file && effect.loop && m_sounds->isEffectPlaying(id))
                return true;
        }
        return false;
    }

    // Whether `sprite` shows the image of `file`.
    static bool shows(const kiln::Sprite* sprite, const std::string& file) {
        return sprite && sprite->getTexture() != nullptr &&
               sprite->getTexture() == kiln::TextureCache::getInstance()->addImage(file);
    }
    // How many loops are playing.
    int loopsPlaying() const {
        int n = 0;
        for (const auto& [id, effect] : m_sounds->effects())
            n += effect.loop && m_sounds->isEffectPlaying(id) ? 1 : 0;
        return n;
    }

    // Whether the item's normal image is `file`.
    static bool buttonShows(const QELButtonImage* button, const std::string& file) {
        return button && shows(dynamic_cast<const kiln::Sprite*>(button->getNormalImage()), file);
    }

    // Whether the navigation and the tray are offered (shown and enabled).
    bool controlsOffered() const {
        bool offered = m_scene->nextButton->isVisible() && m_scene->nextButton->isEnabled() &&
                       m_scene->levelButton->isVisible();
        for (QELMoveMenu* menu : m_scene->toolMenus)
            offered = offered && menu->isEnabled();
        return offered;
    }
    // Whether every tray button is disabled and the navigation hidden.
    bool controlsWithdrawn() const {
        bool withdrawn = !m_scene->nextButton->isVisible() && !m_scene->nextButton->isEnabled() &&
                         !m_scene->levelButton->isVisible();
        for (QELMoveMenu* menu : m_scene->toolMenus)
            withdrawn = withdrawn && !menu->isEnabled();
        return withdrawn;
    }
    bool bothEyesShut() const {
        return !m_scene->pupilL->isVisible() && !m_scene->pupilR->isVisible() &&
               m_scene->eyeClosedL->getPositionX() < 768.0f &&
               m_scene->eyeClosedR->getPositionX() < 768.0f;
    }
    bool rightEyeShut() const {
        return !m_scene->pupilR->isVisible() &&
               near(m_scene->eyeClosedR->getPosition(), {472, 589});
    }
    bool eyesOpen() const {
        return m_scene->pupilL->isVisible() && m_scene->pupilR->isVisible() &&
               m_scene->eyelidL->isVisible() && m_scene->eyelidR->isVisible() &&
               m_scene->eyeClosedL->getPositionX() > 768.0f &&
               m_scene->eyeClosedR->getPositionX() > 768.0f;
    }
    bool eyeAnimationScheduled() const {
        return m_scene->isScheduled(&PatientScene::function_EyeAnimation);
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

    kiln::test::TouchDriver touch;
    Tongue_Cleaner_View* m_scene = nullptr;

private:
    kiln::RecordingAudioBackend* m_sounds = nullptr;
};

}  // namespace cleaner_test
