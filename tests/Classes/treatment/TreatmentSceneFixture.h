#pragma once

// Shared set-up for the tongue treatment scene tests: the engine fixture with a recording
// audio backend and a fixed random sequence, and the scene run for a chosen patient. The
// scene's contacts come from its images' sizes, so these tests need the asset pack
// (KILN_TEST_ASSETS).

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
#include "QELParticle.h"
#include "Tongue_Treatment.h"
#include "audio/AudioEngine.h"
#include "audio/RecordingAudioBackend.h"
#include "base/Random.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "storage/Texture2D.h"
#include "storage/TextureCache.h"
#include "support/EngineFixture.h"
#include "support/TouchDriver.h"

namespace treatment_test {

inline bool near(kiln::Vec2 a, kiln::Vec2 b, float tolerance = 0.01f) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

// Expects `node` at (expectedX, expectedY) within 0.01.
#define EXPECT_NODE_AT(node, expectedX, expectedY)                                           \
    EXPECT_TRUE(                                                                             \
        ::treatment_test::near((node)->getPosition(), kiln::Vec2((expectedX), (expectedY)))) \
        << #node << " at (" << (node)->getPosition().x << ", " << (node)->getPosition().y    \
        << "), expected (" << (expectedX) << ", " << (expectedY) << ")"

class TreatmentSceneTest : public kiln::test::EngineFixture {
protected:
    // Tray buttons when the bag is open (design points), in tray order.
    static constexpr kiln::Vec2 kTray[4] = {{225, 91}, {345, 91}, {465, 91}, {584, 91}};
    static constexpr kiln::Vec2 kNext{696, 390};
    static constexpr kiln::Vec2 kLevel{70, 850};
    // Screen point where a returned tool is parked.
    static constexpr kiln::Vec2 kParked{100000, 100000};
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

    void SetUp() override {
        EngineFixture::SetUp();
        const char* pack = std::getenv("KILN_TEST_ASSETS");
        ASSERT_TRUE(pack && std::filesystem::exists(std::filesystem::path(pack) / "pimple.png"))
            << "these tests need the asset pack (KILN_TEST_ASSETS)";
        auto backend = std::make_unique<kiln::RecordingAudioBackend>();
        m_sounds = backend.get();
        kiln::AudioEngine::getInstance()->setBackend(std::move(backend));
        kiln::Random::seed(8);
    }

    void TearDown() override {
        kiln::AudioEngine::destroyInstance();
        kiln::Random::useSystem();
        choose_char = 0;
        EngineFixture::TearDown();
    }

    // Runs the scene for patient `character`; the bag is still closed.
    Tongue_Treatment* start(int character = 1) {
        choose_char = character;
        director()->runWithScene(Tongue_Treatment::scene());
        m_scene = runningLayer<Tongue_Treatment>();
        return m_scene;
    }
    // The scene with the bag open and every tool in the tray.
    Tongue_Treatment* startWithTray(int character = 1) {
        Tongue_Treatment* scene = start(character);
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
    // How many times `file` was started, and with which loop flag the last time.
    int timesPlayed(const std::string& file) const {
        int n = 0;
        for (const kiln::AudioCall& call : m_sounds->calls())
            n += call.name == "playEffect" && call.file == file ? 1 : 0;
        return n;
    }
    bool lastPlayLooped(const std::string& file) const {
        bool loop = false;
        for (const kiln::AudioCall& call : m_sounds->calls()) {
            if (call.name == "playEffect" && call.file == file)
                loop = call.loop;
        }
        return loop;
    }
    int timesCalled(const std::string& name) const {
        int n = 0;
        for (const kiln::AudioCall& call : m_sounds->calls())
            n += call.name == name ? 1 : 0;
        return n;
    }

    // Whether `sprite` shows the image of `file` (as the texture cache holds it now).
    static bool shows(const kiln::Sprite* sprite, const std::string& file) {
        return sprite && sprite->getTexture() != nullptr &&
               sprite->getTexture() == kiln::TextureCache::getInstance()->addImage(file);
    }
    static bool buttonShows(const QELButtonImage* button, const std::string& file) {
        return button && shows(dynamic_cast<const kiln::Sprite*>(button->getNormalImage()), file);
    }

    // Particle systems on the scene layer at z `zOrder`.
    int burstsAt(int zOrder) const {
        int n = 0;
        for (kiln::Node* child : m_scene->getChildren())
            n += dynamic_cast<QELParticle*>(child) && child->getZOrder() == zOrder ? 1 : 0;
        return n;
    }

    // Whether the navigation and the tray are offered (shown and enabled).
    bool controlsOffered() const {
        bool offered = m_scene->nextButton->isVisible() && m_scene->nextButton->isEnabled() &&
                       m_scene->levelButton->isVisible();
        for (QELMoveMenu* menu : m_scene->toolMenus)
            offered = offered && menu->isEnabled();
        return offered;
    }
    bool controlsHidden() const {
        bool hidden = !m_scene->nextButton->isVisible() && !m_scene->levelButton->isVisible();
        for (QELMoveMenu* menu : m_scene->toolMenus)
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
    static kiln::Vec2 bottle(std::size_t n) { return Tongue_Treatment::kBottlePoints[n - 1]; }

    kiln::test::TouchDriver touch;
    Tongue_Treatment* m_scene = nullptr;

private:
    kiln::RecordingAudioBackend* m_sounds = nullptr;
};

}  // namespace treatment_test
