/*
 * Checks the order in which HostCore calls out to its host, without running a game. The bridge,
 * the before-launch hook and the observer all append to one list of strings, so a single
 * comparison covers both which calls were made and how they interleave. One test follows a start
 * that ends with no game launched, the other a native call the bridge accepts and one it refuses.
 */
#include "HostCore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "render/RenderDevice.h"
#include "support/EngineFixture.h"

namespace tuvrina::host {
namespace {

// A bridge that only records what the core asks of it; its launch starts no game.
class RecordingBridge final : public HostBridge {
public:
    // Refers to the fixture's list, which must outlive the core that owns this bridge.
    std::vector<std::string>& calls;
    explicit RecordingBridge(std::vector<std::string>& log) : calls(log) {}
    void launch(int width, int height) override {
        calls.push_back("launch " + std::to_string(width) + "x" + std::to_string(height));
    }
    bool callNative(const std::string& name, const std::optional<std::string>& argument) override {
        // An absent argument is logged as "-", which keeps it distinct from an empty string.
        calls.push_back("native " + name + " " + argument.value_or("-"));
        // The one name reported as handled; the result decides whether the core goes on to check
        // and observe.
        return name == "saveShareCallback";
    }
    void setCallObserver(CallObserver) override {}
    void check() override { calls.push_back("check"); }
};

class HostCoreTest : public kiln::test::EngineFixture {
protected:
    std::unique_ptr<HostCore> makeCore() {
        HostCore::Options options;
        options.width = 384;
        options.height = 512;
        options.writableFolder = tempDir();
        options.beforeLaunch = [this] { m_calls.push_back("before launch"); };
        options.bridge = std::make_unique<RecordingBridge>(m_calls);
        auto core = std::make_unique<HostCore>(std::move(options));
        core->setObserver([this] { m_calls.push_back("observe"); });
        return core;
    }

    std::vector<std::string> m_calls;
};

TEST_F(HostCoreTest, StartsThroughTheBridgeAtTheFrameSizeAndFailsWhenNoGameLaunched) {
    std::unique_ptr<HostCore> core = makeCore();
    EXPECT_FALSE(core->start(kiln::RenderDevice::createWithoutGL()));
    EXPECT_EQ(m_calls,
              (std::vector<std::string>{"before launch", "launch 384x512", "check", "observe"}));
    // The failed first start is not retried: this call fails too, and the message appears once
    // across both.
    EXPECT_FALSE(core->start(kiln::RenderDevice::createWithoutGL()));
    EXPECT_EQ(log().count("Player: the game is already running"), 1u);
}

TEST_F(HostCoreTest, NativesGoToTheBridgeAndKnownOnesAreObserved) {
    std::unique_ptr<HostCore> core = makeCore();
    EXPECT_TRUE(core->callNative("saveShareCallback", std::nullopt));
    EXPECT_FALSE(core->callNative("noSuchNative", std::string("1")));
    EXPECT_EQ(m_calls, (std::vector<std::string>{"native saveShareCallback -", "check", "observe",
                                                 "native noSuchNative 1"}));
}

}  // namespace
}  // namespace tuvrina::host
