#pragma once

// The engine fixture plus what the application shell touches: a settings store of its own in
// the test's writable folder, a fresh audio engine, and the globals reset to their load
// values before and after each test.

#include <string>

#include "Globals.h"
#include "audio/AudioEngine.h"
#include "storage/UserDefault.h"
#include "support/EngineFixture.h"
#include "support/GameGlobals.h"

namespace app_test {

class AppFixture : public kiln::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        kiln::UserDefault::destroyInstance();
        kiln::AudioEngine::destroyInstance();
        kiln::test::resetGameGlobals();
    }
    void TearDown() override {
        kiln::test::resetGameGlobals();
        kiln::AudioEngine::destroyInstance();
        kiln::UserDefault::destroyInstance();
        EngineFixture::TearDown();
    }

    kiln::UserDefault* settings() const { return kiln::UserDefault::getInstance(); }
    kiln::AudioEngine* audio() const { return kiln::AudioEngine::getInstance(); }

    // Texts of the captured log lines, in order.
    std::vector<std::string> logTexts() const {
        std::vector<std::string> out;
        for (const auto& line : log().lines())
            out.push_back(line.text);
        return out;
    }
};

}  // namespace app_test
