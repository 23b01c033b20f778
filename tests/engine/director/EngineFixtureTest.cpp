/*
 * Tests the test fixture itself: what SetUp() provides and what TearDown() takes away again. A
 * derived class makes the protected members public, so one ordinary test can run the two calls by
 * hand and look at the state in between and afterwards.
 */
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Probes.h"
#include "base/Log.h"
#include "storage/FileUtils.h"

namespace kiln::test {
namespace {

// Drives the fixture by hand to see what it leaves behind.
class FixtureUnderTest : public EngineFixture {
public:
    // Pure virtual in the GoogleTest base class, so it needs a body before the fixture can be
    // created by hand.
    void TestBody() override {}
    using EngineFixture::director;
    using EngineFixture::log;
    using EngineFixture::SetUp;
    using EngineFixture::step;
    using EngineFixture::TearDown;
    using EngineFixture::tempDir;
};

TEST(EngineFixture, GivesAFreshDirectorAQuietLogAndATemporaryFolder) {
    // Declared outside the block, since the path is checked after the fixture is gone.
    std::string folder;
    {
        FixtureUnderTest fixture;
        fixture.SetUp();
        Director* d = fixture.director();
        EXPECT_EQ(d->getWinSize(), Size(768, 1024));
        EXPECT_EQ(d->getWinSizeInPixels(), Size(768, 1024));
        EXPECT_EQ(d->getOpenGLView(), GLView::getInstance());
        EXPECT_EQ(d->getTotalFrames(), 0u);

        fixture.step(0.5f);
        // step() splits the time into frames of 1/60 second, so half a second is 30 frames and not
        // one long one.
        EXPECT_EQ(d->getTotalFrames(), 30u);
        EXPECT_EQ(d->clockNow().microseconds, 500000);

        logInfo("hello %d", 7);
        EXPECT_TRUE(fixture.log().contains("hello 7"));

        folder = fixture.tempDir();
        EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), folder + "/");
        // Leaves a file behind, so TearDown() has to remove a folder that is not empty.
        std::ofstream(folder + "/probe.txt") << "x";
        EXPECT_TRUE(std::filesystem::exists(folder + "/probe.txt"));

        // A scene is still running when TearDown() is called, which must not keep the director
        // alive.
        d->runWithScene(ProbeScene::create(nullptr, "A"));
        fixture.TearDown();
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_FALSE(Director::hasInstance());
}

}  // namespace
}  // namespace kiln::test
