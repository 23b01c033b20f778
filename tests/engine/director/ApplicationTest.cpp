/*
 * Covers the single application object: the constructor registers it, getInstance() returns it
 * until it is destroyed, and run() launches once and repeats the stored result. CountingApp counts
 * the callbacks and lets a test choose the launch result.
 */
#include "director/Application.h"

#include <gtest/gtest.h>

#include "base/Log.h"
#include "support/EngineFixture.h"

namespace kiln::test {
namespace {

class CountingApp : public Application {
public:
    explicit CountingApp(bool result = true) : m_result(result) {}
    bool applicationDidFinishLaunching() override {
        ++launches;
        return m_result;
    }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override { ++foregrounds; }

    // Public so that tests can read how often each callback ran.
    int launches = 0, backgrounds = 0, foregrounds = 0;

private:
    bool m_result;
};

TEST(Application, GetInstanceIsTheOneCreatedUntilItIsDestroyed) {
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        CountingApp app;
        EXPECT_EQ(Application::getInstance(), &app);
        // The platform reaches the callbacks through the base class.
        Application::getInstance()->applicationDidEnterBackground();
        Application::getInstance()->applicationWillEnterForeground();
        EXPECT_EQ(app.backgrounds, 1);
        EXPECT_EQ(app.foregrounds, 1);
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
}

TEST(Application, RunLaunchesOnceAndKeepsTheResult) {
    CountingApp app;
    EXPECT_FALSE(app.hasLaunched());
    EXPECT_TRUE(app.run());
    EXPECT_TRUE(app.run());
    EXPECT_EQ(app.launches, 1);
    EXPECT_TRUE(app.hasLaunched());

    CountingApp* failing = nullptr;
    {
        // The assertion is expected here, so its echo is switched off while LogCapture collects
        // it.
        setLogEcho(false);
        LogCapture log;
        failing = new CountingApp(false);  // a second application while one exists
        EXPECT_TRUE(log.contains("Assert failed: only one application object may exist"));
        setLogEcho(true);
    }
    // The failed assertion does not stop construction, but the second object does not take the
    // first one's place.
    EXPECT_EQ(Application::getInstance(), &app);
    EXPECT_FALSE(failing->run());
    // A failed launch is remembered too: the second run() returns false without launching again.
    EXPECT_FALSE(failing->run());
    EXPECT_EQ(failing->launches, 1);
    delete failing;
    // Destroying the second object must leave the registration of the first alone.
    EXPECT_EQ(Application::getInstance(), &app);
}

}  // namespace
}  // namespace kiln::test
