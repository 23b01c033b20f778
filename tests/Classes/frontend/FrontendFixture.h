#pragma once

// Shared set-up for the front-end scene tests: the engine fixture (fresh director, 1/60 s
// frames, captured log, temporary writable folder, the asset pack as resource root), a
// recording audio backend, the in-process Java stand-in for the bridge calls, and the
// globals back at their load values.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "FakeJava.h"
#include "Globals.h"
#include "audio/AudioEngine.h"
#include "audio/RecordingAudioBackend.h"
#include "director/Director.h"
#include "platform/JniHelper.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "support/EngineFixture.h"
#include "support/TouchDriver.h"

namespace frontend_test {

inline constexpr const char* kActivity = "com/tuvrina/app/TuvrinaActivity";
inline constexpr const char* kEngineActivity = "org/kiln/lib/KilnActivity";
inline constexpr const char* kBridge = "com/tuvrina/app/AndroidJNI";
inline constexpr const char* kAnalytics = "com/tuvrina/app/AnalyticsBridge";
inline constexpr const char* kReturnsActivity = "()Lcom/tuvrina/app/TuvrinaActivity;";

class FrontendFixture : public kiln::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        music = 1;
        choose_char = 0;
        auto backend = std::make_unique<kiln::RecordingAudioBackend>();
        m_audio = backend.get();
        kiln::AudioEngine::getInstance()->setBackend(std::move(backend));
        m_java = std::make_unique<FakeJava>();
        kiln::JniHelper::setJavaVM(m_java->vm());
    }

    void TearDown() override {
        // The director's scenes go first (their destructors may still reach the bridge or
        // the audio engine), then the fake VM and the audio backend.
        kiln::Director::destroyInstance();
        kiln::JniHelper::setJavaVM(nullptr);
        m_java.reset();
        kiln::AudioEngine::destroyInstance();
        m_audio = nullptr;
        music = 1;
        choose_char = 0;
        EngineFixture::TearDown();
    }

    // The asset pack the scenes load from. Tests that need real image sizes skip without it.
    static bool haveAssets() {
        const char* root = std::getenv("KILN_TEST_ASSETS");
        return root && std::filesystem::exists(std::filesystem::path(root) / "main_bg.png");
    }

    kiln::RecordingAudioBackend& audio() const { return *m_audio; }
    FakeJava& java() const { return *m_java; }
    kiln::test::TouchDriver& touch() { return m_touch; }

    // The running scene's layer, as the scene class T (null if it is another one).
    template <class T>
    T* running() const {
        kiln::Scene* scene = director()->getRunningScene();
        if (!scene || scene->getChildrenCount() == 0)
            return nullptr;
        return dynamic_cast<T*>(scene->getChildren().front());
    }
    // The type name of the running scene's layer ("" when there is none).
    std::string runningName() const {
        kiln::Scene* scene = director()->getRunningScene();
        if (!scene || scene->getChildrenCount() == 0)
            return "";
        return scene->getChildren().front()->typeName();
    }

    // Number of calls of `name` on the audio backend, optionally for one file only.
    std::size_t audioCalls(const std::string& name, const std::string& file = {}) const {
        std::size_t n = 0;
        for (const kiln::AudioCall& call : m_audio->calls()) {
            if (call.name == name && (file.empty() || call.file == file))
                ++n;
        }
        return n;
    }

    // The centre of a node's bounding box, in its parent's space (the scenes' layers sit at
    // the origin of a scene that fills the window, so this is also a design point).
    static kiln::Vec2 centreOf(const kiln::Node* node) {
        const kiln::Rect box = node->getBoundingBox();
        return kiln::Vec2(box.midX(), box.midY());
    }

private:
    kiln::RecordingAudioBackend* m_audio = nullptr;
    std::unique_ptr<FakeJava> m_java;
    kiln::test::TouchDriver m_touch;
};

}  // namespace frontend_test
