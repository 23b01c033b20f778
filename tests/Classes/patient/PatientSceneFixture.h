#pragma once

// Shared set-up for the patient scene tests: the engine fixture with a recording audio
// backend, a fixed random sequence, and the teeth scene run for a chosen patient. The scene's
// contacts come from its images' sizes, so these tests need the asset pack (KILN_TEST_ASSETS).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Globals.h"
#include "Teeth_View.h"
#include "audio/AudioEngine.h"
#include "audio/RecordingAudioBackend.h"
#include "base/Random.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "support/EngineFixture.h"
#include "support/TouchDriver.h"

namespace patient_test {

inline bool near(kiln::Vec2 a, kiln::Vec2 b, float tolerance = 0.01f) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

// Expects `node` at (expectedX, expectedY) within 0.01.
#define EXPECT_AT(node, expectedX, expectedY)                                                      \
    EXPECT_TRUE(::patient_test::near((node)->getPosition(), kiln::Vec2((expectedX), (expectedY)))) \
        << #node << " at (" << (node)->getPosition().x << ", " << (node)->getPosition().y          \
        << "), expected (" << (expectedX) << ", " << (expectedY) << ")"

class PatientSceneTest : public kiln::test::EngineFixture {
protected:
    // Tray buttons when the bag is open (design points), in tray order.
    static constexpr kiln::Vec2 kTray[5] = {{225, 91}, {345, 91}, {465, 91}, {584, 91}, {705, 91}};
    static constexpr kiln::Vec2 kBag{83, 91};
    static constexpr kiln::Vec2 kNext{696, 390};
    static constexpr kiln::Vec2 kLevel{70, 850};
    // A point on the patient's forehead, away from every button and tool.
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

    // Runs the teeth scene for patient `character`; the bag is still closed.
    Teeth_View* startTeeth(int character = 1) {
        choose_char = character;
        director()->runWithScene(Teeth_View::scene());
        m_scene = runningLayer<Teeth_View>();
        return m_scene;
    }
    // The teeth scene with the bag open and every tool in the tray.
    Teeth_View* startTeethWithTray(int character = 1) {
        Teeth_View* scene = startTeeth(character);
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
    // Id of the last start of `file` (0 when never started).
    unsigned effectId(const std::string& file) const {
        unsigned id = 0;
        for (const kiln::AudioCall& call : m_sounds->calls()) {
            if (call.name == "playEffect" && call.file == file)
                id = call.id;
        }
        return id;
    }

    // Children of the scene layer of type T standing at `point` (design = window points).
    template <class T>
    int childrenAt(kiln::Vec2 point) const {
        int n = 0;
        for (kiln::Node* child : m_scene->getChildren())
            n += dynamic_cast<T*>(child) && near(child->getPosition(), point) ? 1 : 0;
        return n;
    }

    // A centre for the tool's probe (a `probe`-sized square) at which the probe touches
    // `target`'s box and no other box of `others`; the one nearest the target's centre.
    template <class Array>
    kiln::Vec2 soloPoint(const kiln::Node* target, const Array& others, kiln::Size probe) const {
        const kiln::Rect box = target->getBoundingBox();
        const kiln::Vec2 centre(box.midX(), box.midY());
        bool found = false;
        kiln::Vec2 best;
        float bestDistance = 0.0f;
        for (float y = box.minY() - probe.height / 2; y <= box.maxY() + probe.height / 2; y += 1) {
            for (float x = box.minX() - probe.width / 2; x <= box.maxX() + probe.width / 2;
                 x += 1) {
                const kiln::Rect probeBox(x - probe.width / 2, y - probe.height / 2, probe.width,
                                          probe.height);
                if (!probeBox.intersectsRect(box))
                    continue;
                bool alone = true;
                for (const auto* other : others) {
                    if (other != target && probeBox.intersectsRect(other->getBoundingBox()))
                        alone = false;
                }
                const float distance = (kiln::Vec2(x, y) - centre).length();
                if (alone && (!found || distance < bestDistance)) {
                    found = true;
                    best = kiln::Vec2(x, y);
                    bestDistance = distance;
                }
            }
        }
        if (!found)
            ADD_FAILURE() << "no probe position touches the target alone";
        return best;
    }

    kiln::test::TouchDriver touch;
    Teeth_View* m_scene = nullptr;

private:
    kiln::RecordingAudioBackend* m_sounds = nullptr;
};

}  // namespace patient_test
