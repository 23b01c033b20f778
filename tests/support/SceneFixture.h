#pragma once

// Shared set-up for the game's scene tests: the engine fixture (fresh director, 1/60 s frames,
// captured log, temporary writable folder, the asset pack as resource root) with a recording
// audio listener, the game's globals at their load values before and after each test, and, as
// a scene's tests ask for them, a check that the asset pack is there, a fixed random sequence
// and the in-process Java stand-in for the bridge calls. Each scene's fixture is a thin
// subclass with that scene's points and helpers.
//
//   class TongueSceneTest : public kiln::test::SceneTest<Tongue_View> {
//   protected:
//       TongueSceneTest() : SceneTest("tongue.png", 11) {}   // needs the pack, seed 11
//   };
//   TEST_F(TongueSceneTest, Opens) {
//       startWithTray();                  // patient 1, bag open
//       touch.tap({225, 91});
//       EXPECT_EQ(timesPlayed("Click.mp3"), 1);
//   }

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Globals.h"
#include "PatientScene.h"
#include "QELButtonImage.h"
#include "QELMoveMenu.h"
#include "QELParticle.h"
#include "SceneFlow.h"
#include "audio/AudioEngine.h"
#include "audio/AudioRecorder.h"
#include "base/Random.h"
#include "director/Director.h"
#include "platform/JniHelper.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "storage/Texture2D.h"
#include "storage/TextureCache.h"
#include "support/EngineFixture.h"
#include "support/FakeJava.h"
#include "support/GameGlobals.h"
#include "support/TouchDriver.h"

namespace kiln::test {

inline bool near(Vec2 a, Vec2 b, float tolerance = 0.01f) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

// Expects `node` at (expectedX, expectedY) within 0.01.
#define EXPECT_AT(node, expectedX, expectedY)                                                    \
    EXPECT_TRUE(::kiln::test::near((node)->getPosition(), kiln::Vec2((expectedX), (expectedY)))) \
        << #node << " at (" << (node)->getPosition().x << ", " << (node)->getPosition().y        \
        << "), expected (" << (expectedX) << ", " << (expectedY) << ")"

class SceneFixture : public EngineFixture {
protected:
    enum class JavaSide { None, Fake };

    // `packFile`: a file the asset pack must hold, or "" where the tests check the pack
    // themselves (packHas). `seed`: a fixed random sequence, or the system's. `java`: whether
    // the fake Java VM is installed for the bridge calls.
    explicit SceneFixture(std::string packFile = {}, std::optional<std::uint64_t> seed = {},
                          JavaSide java = JavaSide::None)
        : m_packFile(std::move(packFile)), m_seed(seed), m_javaSide(java) {}

    void SetUp() override {
        EngineFixture::SetUp();
        resetGameGlobals();
        if (!m_packFile.empty()) {
            ASSERT_TRUE(packHas(m_packFile))
                << "these tests need the asset pack (KILN_TEST_ASSETS)";
        }
        auto recorder = std::make_unique<AudioRecorder>(*AudioEngine::getInstance());
        m_sounds = recorder.get();
        AudioEngine::getInstance()->setListener(std::move(recorder));
        if (m_seed)
            Random::seed(*m_seed);
        if (m_javaSide == JavaSide::Fake) {
            m_java = std::make_unique<FakeJava>();
            JniHelper::setJavaVM(m_java->vm());
        }
    }

    void TearDown() override {
        // The engine goes first (the director's scenes first of all: their destructors may
        // still reach the bridge or the audio engine), then the fake VM.
        Engine::shutdown();
        m_sounds = nullptr;
        if (m_java) {
            JniHelper::setJavaVM(nullptr);
            m_java.reset();
        }
        Random::useSystem();
        resetGameGlobals();
        EngineFixture::TearDown();
    }

    // The asset pack (KILN_TEST_ASSETS; empty when it is not set).
    static std::filesystem::path packRoot() {
        const char* root = std::getenv("KILN_TEST_ASSETS");
        return root ? std::filesystem::path(root) : std::filesystem::path();
    }
    // Whether the asset pack is there and holds `file`.
    static bool packHas(const std::string& file) {
        const std::filesystem::path root = packRoot();
        return !root.empty() && std::filesystem::exists(root / file);
    }

    // Runs the scene of the layer class T for patient `character`; no frame has been drawn.
    template <class T>
    T* startScene(int character) {
        choose_char = character;
        director()->runWithScene(T::scene());
        return runningLayer<T>();
    }
    // The running scene's layer, as the layer class T (null if it is another one).
    template <class T>
    T* runningLayer() const {
        Scene* scene = director()->getRunningScene();
        if (!scene || scene->getChildren().empty())
            return nullptr;
        return dynamic_cast<T*>(scene->getChildren().front());
    }
    // The class name of the scene that `move` leads to from the scene of class `scene`, as the
    // game's flow says ("" where the move does not leave it). Tests of a scene's way out
    // follow the flow; the flow's own order is fixed by SceneFlowTest.
    static std::string sceneAfter(const std::string& scene, SceneMove move = SceneMove::Next) {
        const SceneEntry* from = SceneFlow::byName(scene);
        const std::optional<SceneId> to = from ? SceneFlow::target(from->id, move) : std::nullopt;
        return to ? kGameScenes[static_cast<std::size_t>(*to)].name : "";
    }
    // The type name of the running scene's layer ("" when there is none).
    std::string runningName() const {
        Scene* scene = director()->getRunningScene();
        if (!scene || scene->getChildren().empty())
            return "";
        return scene->getChildren().front()->typeName();
    }

    AudioRecorder& sounds() const { return *m_sounds; }
    // Number of calls of `name` on the audio engine, for `file` only when one is given.
    std::size_t audioCalls(const std::string& name, const std::string& file = {}) const {
        std::size_t n = 0;
        for (const AudioCall& call : m_sounds->calls()) {
            if (call.name == name && (file.empty() || call.file == file))
                ++n;
        }
        return n;
    }
    // How many times `file` was started.
    int timesPlayed(const std::string& file) const {
        return static_cast<int>(audioCalls("playEffect", file));
    }
    // How many calls named `name` were made.
    int timesCalled(const std::string& name) const { return static_cast<int>(audioCalls(name)); }
    // Id of the last start of `file` (0 when never started).
    unsigned effectId(const std::string& file) const {
        unsigned id = 0;
        for (const AudioCall& call : m_sounds->calls()) {
            if (call.name == "playEffect" && call.file == file)
                id = call.id;
        }
        return id;
    }
    // Whether the last start of `file` is still held by the audio engine: neither stopped
    // nor ended (the tests' silent backend never ends a sound by itself).
    bool held(const std::string& file) const {
        const unsigned id = effectId(file);
        return id != 0 && sounds().effects().count(id) != 0;
    }
    // With which loop flag `file` was last started (false when never started).
    bool lastPlayLooped(const std::string& file) const {
        bool loop = false;
        for (const AudioCall& call : m_sounds->calls()) {
            if (call.name == "playEffect" && call.file == file)
                loop = call.loop;
        }
        return loop;
    }
    // Whether `file` was last started as a loop and is still playing.
    bool loopPlaying(const std::string& file) const {
        for (const auto& [id, effect] : m_sounds->effects()) {
            if (effect.file == file && effect.loop && m_sounds->isEffectPlaying(id))
                return true;
        }
        return false;
    }
    // How many loops are playing.
    int loopsPlaying() const {
        int n = 0;
        for (const auto& [id, effect] : m_sounds->effects())
            n += effect.loop && m_sounds->isEffectPlaying(id) ? 1 : 0;
        return n;
    }

    // The Java stand-in (only with JavaSide::Fake).
    FakeJava& java() const { return *m_java; }

    // Whether `sprite` shows the image of `file` (as the texture cache holds it now).
    static bool shows(const Sprite* sprite, const std::string& file) {
        return sprite && sprite->getTexture() != nullptr &&
               sprite->getTexture() == TextureCache::getInstance()->addImage(file);
    }
    // Whether the item's normal image is `file`.
    static bool buttonShows(const QELButtonImage* button, const std::string& file) {
        return button && shows(dynamic_cast<const Sprite*>(button->getNormalImage()), file);
    }
    // The centre of `node`'s bounding box, in its parent's space (the scenes' layers sit at
    // the origin of a scene that fills the window, so for their children this is a design
    // point).
    static Vec2 centreOf(const Node* node) {
        const Rect box = node->getBoundingBox();
        return Vec2(box.midX(), box.midY());
    }

    TouchDriver touch;

private:
    std::string m_packFile;
    std::optional<std::uint64_t> m_seed;
    JavaSide m_javaSide;
    AudioRecorder* m_sounds = nullptr;
    std::unique_ptr<FakeJava> m_java;
};

// A fixture for the tests of one patient scene, the layer class Layer: the scene run for a
// chosen patient, and what every treatment scene offers (a tray, the navigation).
template <class Layer>
class SceneTest : public SceneFixture {
protected:
    using SceneFixture::SceneFixture;

    // Runs the scene for patient `character`; the bag is still closed.
    Layer* start(int character = 1) {
        m_scene = startScene<Layer>(character);
        return m_scene;
    }
    // The scene with the bag open and every tool in the tray.
    Layer* startWithTray(int character = 1) {
        Layer* scene = start(character);
        step(1.5f);
        return scene;
    }

    // Whether the navigation and the tray are offered (shown and enabled).
    bool controlsOffered() const {
        bool offered = m_scene->navigation.nextButton->isVisible() &&
                       m_scene->navigation.nextButton->isEnabled() &&
                       m_scene->navigation.levelButton->isVisible();
        for (QELMoveMenu* menu : m_scene->tray.toolMenus)
            offered = offered && menu->isEnabled();
        return offered;
    }
    // Whether the patient's idle eye animation is scheduled.
    bool eyeAnimationScheduled() const {
        return m_scene->isScheduled(&PatientScene::function_EyeAnimation);
    }

    // Children of the scene layer of type T standing at `point` (design = window points).
    template <class T>
    int childrenAt(Vec2 point) const {
        int n = 0;
        for (Node* child : m_scene->getChildren())
            n += dynamic_cast<T*>(child) && near(child->getPosition(), point) ? 1 : 0;
        return n;
    }
    // Particle systems on the scene layer at z `zOrder`.
    int burstsAt(int zOrder) const {
        int n = 0;
        for (Node* child : m_scene->getChildren())
            n += dynamic_cast<QELParticle*>(child) && child->getZOrder() == zOrder ? 1 : 0;
        return n;
    }

    Layer* m_scene = nullptr;
};

}  // namespace kiln::test
