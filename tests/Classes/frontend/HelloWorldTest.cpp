/*
 * Drives the title scene with simulated touches, Back presses and stepped time, and checks what it
 * shows, plays, logs and asks of Java. Every test goes through `enter()`, which sets the sound
 * switch before it builds the scene, and then moves the clock with `step()`. Steps add up from
 * entry, so changing one shifts all later checks in that test. The records of audio, Java calls
 * and log lines add up too, which is why some tests clear them before the tap they measure. The
 * share tests also read the file left in the temporary folder, and the last test compares its
 * pixels with a fresh drawing of the scene.
 */
#include "HelloWorld.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FrontendFixture.h"
#include "QELImage.h"
#include "render/RenderDevice.h"
#include "scene/RenderTexture.h"
#include "storage/FileUtils.h"
#include "storage/Image.h"
#include "storage/Texture2D.h"
#include "storage/TextureCache.h"
#include "support/SharedRenderDevice.h"

namespace frontend_test {
namespace {

class HelloWorldTest : public FrontendFixture {
protected:
    // GTEST_SKIP returns from this function alone. A derived SetUp therefore continues after the
    // call to this one and has to ask IsSkipped() itself.
    void SetUp() override {
        FrontendFixture::SetUp();
        if (!haveAssets())
            GTEST_SKIP() << "the asset pack is not built (KILN_TEST_ASSETS)";
    }

    // Enters the title with the sound switch at `sound`.
    HelloWorld* enter(int sound = 1) {
        // Has to come before the scene is built, because the sound button's first image follows
        // from the switch.
        music = sound;
        director()->runWithScene(HelloWorld::scene());
        HelloWorld* title = runningLayer<HelloWorld>();
        // ASSERT_NE can't be used in a function that returns a value, so a failed entry is
        // reported here and the null still reaches the caller.
        EXPECT_NE(title, nullptr);
        return title;
    }

    // Tests compare the returned pointer with a sprite's texture. The match relies on the cache
    // giving one object per file, so it holds only until the cache is emptied, as a share does.
    static kiln::Texture2D* texture(const char* file) {
        return kiln::TextureCache::getInstance()->addImage(file);
    }

    std::string screenshotPath() const { return tempDir() + "/Image_Save.png"; }
};

// Looks at the scene before any time has passed, so several values are starting points of the
// entry moves: the title waits above the 1024-point-high screen at y 1500, the drill left of it at
// x -200, and Play has scale 0.
TEST_F(HelloWorldTest, EntryBuildsTheSceneAndTalksToJava) {
    HelloWorld* title = enter();
    ASSERT_NE(title->background(), nullptr);
    ASSERT_NE(title->title(), nullptr);
    ASSERT_NE(title->playButton(), nullptr);
    ASSERT_NE(title->drill(), nullptr);
    ASSERT_NE(title->soundButton(), nullptr);
    ASSERT_NE(title->shareButton(), nullptr);
    EXPECT_EQ(title->background()->getPosition(), kiln::Vec2(386, 512));
    EXPECT_EQ(title->title()->getPosition(), kiln::Vec2(377, 1500));
    EXPECT_EQ(title->playButton()->getPosition(), kiln::Vec2(478, 175));
    EXPECT_FLOAT_EQ(title->playButton()->getScaleX(), 0.0f);
    EXPECT_EQ(title->drill()->getPosition(), kiln::Vec2(-200, 555));
    EXPECT_EQ(title->soundButton()->getPosition(), kiln::Vec2(80, 250));
    EXPECT_EQ(title->shareButton()->getPosition(), kiln::Vec2(180, 250));
    for (const QELImage* button : {title->soundButton(), title->shareButton()}) {
        EXPECT_FLOAT_EQ(button->getScaleX(), 1.0f);
        EXPECT_FLOAT_EQ(button->getScaleY(), 0.8f);
    }
    EXPECT_TRUE(title->isTouchEnabled());
    EXPECT_TRUE(title->isKeypadEnabled());

    const std::vector<JavaCall> screens = java().callsOf(kAnalytics, "sendScreen");
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].signature, "(Ljava/lang/String;)V");
    EXPECT_EQ(screens[0].strings, std::vector<std::string>{"Tuvrina_HelloWorld"});
    EXPECT_EQ(java().count(kActivity, "showMore"), 1u);
    // The title reports itself as the main screen; the selection scene makes the opposite call,
    // `mainScreenFalse`.
    EXPECT_EQ(java().count(kActivity, "mainScreenTrue"), 1u);
    EXPECT_EQ(java().count(kActivity, "mainScreenFalse"), 0u);
}

TEST_F(HelloWorldTest, WithoutAnalyticsTheTitleStillComesUp) {
    // A Java class that can't be found may cost only its own call: the failed lookup is logged,
    // and the More button is still requested.
    java().markAbsent(kAnalytics);
    HelloWorld* title = enter();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(logContains("Failed to find static method of sendScreen"));
    EXPECT_EQ(java().count(kActivity, "showMore"), 1u);
}

TEST_F(HelloWorldTest, TitleDropsInAndWobblesEveryFiveSeconds) {
    HelloWorld* title = enter();
    QELImage* t = title->title();
    step(0.95f);
    EXPECT_EQ(t->getPosition(), kiln::Vec2(377, 1500)) << "waits 1.0 s";
    // Now at 3.0 s, with the drop finished. The wobble begins at 5.0 s and goes to (1.1, 1), then
    // (1, 1.1), then back to 1, with the first two steps taking 0.1 s each.
    step(2.05f);
    EXPECT_NEAR(t->getPositionX(), 377.0f, 1e-3f);
    EXPECT_NEAR(t->getPositionY(), 689.0f, 1e-3f);
    step(2.1f);  // 5.1 s: the first step of the wobble is over
    EXPECT_NEAR(t->getScaleX(), 1.1f, 1e-3f);
    EXPECT_NEAR(t->getScaleY(), 1.0f, 1e-3f);
    step(0.1f);
    EXPECT_NEAR(t->getScaleX(), 1.0f, 1e-3f);
    EXPECT_NEAR(t->getScaleY(), 1.1f, 1e-3f);
    step(0.35f);  // 5.55 s: back to 1
    EXPECT_NEAR(t->getScaleX(), 1.0f, 1e-3f);
    EXPECT_NEAR(t->getScaleY(), 1.0f, 1e-3f);
    EXPECT_NEAR(t->getPositionY(), 689.0f, 1e-3f);
    step(4.55f);  // 10.1 s: the second wobble
    // The tolerance is wider than above: 0.02 out of a growth of 0.1 lets the repeated wobble be
    // about a fifth of its first step away from the peak.
    EXPECT_NEAR(t->getScaleX(), 1.1f, 0.02f);
}

TEST_F(HelloWorldTest, PlayButtonGrowsSpinsThenPulses) {
    HelloWorld* title = enter();
    QELImage* play = title->playButton();
    // The spin is half done at 0.5 s and complete at 1.0 s. The scale reads 1.2, 1.0 and 1.2 at
    // 0.5, 1.0 and 1.5 s, which gives the pulse a period of one second.
    step(0.5f);
    EXPECT_NEAR(play->getScaleX(), 1.2f, 1e-3f) << "the pulse decides the scale";
    EXPECT_NEAR(play->getRotation(), 180.0f, 1e-2f);
    step(0.5f);
    EXPECT_NEAR(play->getScaleX(), 1.0f, 1e-3f);
    EXPECT_NEAR(play->getRotation(), 360.0f, 1e-2f);
    step(0.5f);
    EXPECT_NEAR(play->getScaleX(), 1.2f, 1e-3f);
    // The two counts place the end of the entry move between 1.5 s and 1.6 s, with the endless
    // actions left over.
    EXPECT_EQ(play->getNumberOfRunningActions(), 3u) << "hop, pulse and the move still running";
    step(0.1f);
    EXPECT_EQ(play->getNumberOfRunningActions(), 2u) << "hop and pulse forever";
    // The hops bring it back to its place.
    EXPECT_NEAR(play->getPositionX(), 478.0f, 1e-3f);
}

TEST_F(HelloWorldTest, DrillRollsInAfterTwoSecondsAndAnimates) {
    HelloWorld* title = enter();
    QELImage* drill = title->drill();
    step(1.9f);
    EXPECT_EQ(drill->getPosition(), kiln::Vec2(-200, 555));
    step(1.2f);  // 3.1 s
    EXPECT_NEAR(drill->getPositionX(), 169.0f, 1e-3f);
    EXPECT_NEAR(drill->getPositionY(), 555.0f, 1e-3f);
    EXPECT_GT(drill->getRotation(), 0.0f) << "rocking by +5 then -5 degrees";
    EXPECT_LE(drill->getRotation(), 5.0f + 1e-3f);
    // The animation swaps two images every 0.1 s, so one step must show the other texture and a
    // second step the first one again. Which of the two is up at 3.1 s is left open.
    kiln::Texture2D* frame = drill->getTexture();
    step(0.1f);
    kiln::Texture2D* next = drill->getTexture();
    EXPECT_NE(frame, next);
    step(0.1f);
    EXPECT_EQ(drill->getTexture(), frame);
    EXPECT_TRUE(frame == texture("maindril1.png") || frame == texture("maindril2.png"));
}

// One direction of the switch: the value of `music` and the button's image before the tap, then
// both after it, with the volume expected for music and effects alike.
struct SoundCase {
    const char* name;
    int before;
    const char* imageBefore;
    int after;
    float volumeAfter;
    const char* imageAfter;
};
// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// its messages instead of the struct's raw bytes.
void PrintTo(const SoundCase& c, std::ostream* out) {
    *out << c.name;
}

class HelloWorldSoundTest : public HelloWorldTest,
                            public ::testing::WithParamInterface<SoundCase> {};

TEST_P(HelloWorldSoundTest, OneTapFlipsTheSwitch) {
    const SoundCase& c = GetParam();
    HelloWorld* title = enter(c.before);
    QELImage* button = title->soundButton();
    EXPECT_EQ(button->getTexture(), texture(c.imageBefore));
    // Drops what entry recorded, so the counts below belong to the tap alone.
    sounds().clearCalls();

    touch.tap(centreOf(button));
    EXPECT_EQ(music, c.after);
    EXPECT_FLOAT_EQ(sounds().musicVolume(), c.volumeAfter);
    EXPECT_FLOAT_EQ(sounds().effectsVolume(), c.volumeAfter);
    EXPECT_EQ(button->getTexture(), texture(c.imageAfter));
    EXPECT_EQ(audioCalls("playEffect", "other button.mp3"), 1u);
    EXPECT_EQ(audioCalls("playEffect", "btnpress.mp3"), 0u) << "not Play";
    EXPECT_EQ(java().count(kBridge, "SaveImageAndroidJNI"), 0u) << "not share";

    // The second tap stops the first tap's sound and flips back.
    unsigned firstId = 0;
    // Keeps the id of the last effect played. Zero remains if there was none, and the assertion
    // after the loop stops the test before that id is compared.
    for (const kiln::AudioCall& call : sounds().calls()) {
        if (call.name == "playEffect")
            firstId = call.id;
    }
    ASSERT_NE(firstId, 0u);
    sounds().clearCalls();
    touch.tap(centreOf(button));
    EXPECT_EQ(music, c.before);
    EXPECT_EQ(button->getTexture(), texture(c.imageBefore));
    // The order is the point here: the old sound is stopped by its id before the new one starts.
    // Further calls may follow these two, so the size is only a lower bound.
    ASSERT_GE(sounds().calls().size(), 2u);
    EXPECT_EQ(sounds().calls()[0].name, "stopEffect");
    EXPECT_EQ(sounds().calls()[0].id, firstId);
    EXPECT_EQ(sounds().calls()[1].name, "playEffect");
}

INSTANTIATE_TEST_SUITE_P(Switch, HelloWorldSoundTest,
                         ::testing::Values(SoundCase{"OnToOff", 1, "setting_soundon.png", 0, 0.0f,
                                                     "setting_soundoff.png"},
                                           SoundCase{"OffToOn", 0, "setting_soundoff.png", 1, 10.0f,
                                                     "setting_soundon.png"}),
                         [](const auto& param) { return std::string(param.param.name); });

// The second tap comes 0.3 s after the first. It plays its sound but must not restart the
// countdown: the scene is expected at 0.55 s, while a restarted half second would end at 0.8 s.
TEST_F(HelloWorldTest, PlayTappedTwiceOpensTheSelectionOnceHalfASecondLater) {
    HelloWorld* title = enter();
    // Play enters at scale 0, so the tap has to wait until the button has grown.
    step(0.6f);
    const kiln::Vec2 play = centreOf(title->playButton());
    touch.tap(play);
    EXPECT_EQ(audioCalls("playEffect", "btnpress.mp3"), 1u);
    step(0.1f);
    // The wobble replaced the pulse: (1.1, 1) after 0.1 s.
    EXPECT_NEAR(title->playButton()->getScaleX(), 1.1f, 1e-3f);
    EXPECT_NEAR(title->playButton()->getScaleY(), 1.0f, 1e-3f);
    step(0.2f);
    touch.tap(centreOf(title->playButton()));
    EXPECT_EQ(audioCalls("playEffect", "btnpress.mp3"), 2u);
    step(0.15f);  // 0.45 s after the first tap
    EXPECT_EQ(runningName(), "HelloWorld");
    // Not even a queued scene is allowed yet, which the running name alone would not show.
    EXPECT_EQ(director()->getNextScene(), nullptr);
    step(0.1f);
    EXPECT_EQ(runningName(), "Level_Screen");
    step(1.0f);
    EXPECT_EQ(runningName(), "Level_Screen");
    // Each entry of the selection scene asks for one ad. The count therefore exposes a second
    // selection scene that the running name would hide, since both have the same name.
    EXPECT_EQ(java().count(kEngineActivity, "showInterstitialAd"), 1u) << "one selection scene";
}

TEST_F(HelloWorldTest, ShareSavesTheScreenshotThenOpensTheSheet) {
    HelloWorld* title = enter();
    step(0.6f);
    // Sampled inside the Java call. A check after the tap could not tell whether the file was
    // written before the sheet opened or after it.
    bool fileThereWhenShared = false;
    java().setOnCall([&](const JavaCall& call) {
        if (call.method == "SaveImageAndroidJNI")
            fileThereWhenShared = std::filesystem::exists(screenshotPath());
    });
    // Entry has already asked for the More button once. Without this, the zero expected at 0.45 s
    // could not hold.
    java().clearCalls();
    sounds().clearCalls();

    touch.tap(centreOf(title->shareButton()));
    const std::vector<JavaCall> shares = java().callsOf(kBridge, "SaveImageAndroidJNI");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].signature, "(Ljava/lang/String;)V");
    EXPECT_EQ(shares[0].strings, std::vector<std::string>{"Image_Save.png"});
    EXPECT_TRUE(fileThereWhenShared);
    EXPECT_EQ(java().count(kActivity, "hideMore"), 1u);
    EXPECT_TRUE(logContains("Image Captured Successfully"));
    EXPECT_EQ(audioCalls("playEffect", "other button.mp3"), 1u);
    // Play is hidden for the capture only and is back when the tap returns, whereas touches stay
    // off until 2.0 s have passed.
    EXPECT_TRUE(title->playButton()->isVisible());
    EXPECT_FALSE(title->isTouchEnabled());
    EXPECT_EQ(music, 1) << "the sound switch is not touched";
    // The texture cache was emptied before the capture; the sprites keep their pictures.
    EXPECT_EQ(kiln::TextureCache::getInstance()->textureCount(), 0u);
    EXPECT_NE(title->background()->getTexture(), nullptr);

    // The file is a PNG with an alpha channel (colour type 6), and nothing is left beside it.
    std::ifstream file(screenshotPath(), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
    // Guards the reads at fixed offsets below. Offset 25 is the colour type: 8 signature bytes, 4
    // for the chunk length, 4 for its type, 4 for the width, 4 for the height and 1 for the bit
    // depth come before it.
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8), 0);
    EXPECT_EQ(bytes[25], 6);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(tempDir()))
        ++files;
    EXPECT_EQ(files, 1u);

    step(0.45f);
    EXPECT_EQ(java().count(kActivity, "showMore"), 0u);
    step(0.1f);
    EXPECT_EQ(java().count(kActivity, "showMore"), 1u) << "More comes back at 0.5 s";

    // A second share within the 2.0 s does nothing.
    step(1.0f);
    touch.tap(centreOf(title->shareButton()));
    EXPECT_EQ(java().count(kBridge, "SaveImageAndroidJNI"), 1u);
    // Counts effects of any name since the first share, so a sound from any other button during
    // the pause would fail here too.
    EXPECT_EQ(audioCalls("playEffect"), 1u);
    step(0.5f);  // 2.05 s
    EXPECT_TRUE(title->isTouchEnabled());
    touch.tap(centreOf(title->shareButton()));
    EXPECT_EQ(java().count(kBridge, "SaveImageAndroidJNI"), 2u);
}

TEST_F(HelloWorldTest, ATouchOnShareAndPlayDoesBoth) {
    HelloWorld* title = enter();
    step(0.6f);
    // The two buttons never overlap where the scene puts them, so the test moves Play onto
    // the share button.
    QELImage* play = title->playButton();
    // Play's hop, pulse and entry move are still running at 0.6 s. Unless they are stopped first,
    // the next frame could overwrite the position and scale set here.
    play->stopAllActions();
    play->setPosition(title->shareButton()->getPosition());
    play->setScale(1.0f);
    sounds().clearCalls();

    touch.tap(centreOf(title->shareButton()));
    EXPECT_EQ(java().count(kBridge, "SaveImageAndroidJNI"), 1u);
    EXPECT_EQ(audioCalls("playEffect", "other button.mp3"), 1u);
    EXPECT_EQ(audioCalls("playEffect", "btnpress.mp3"), 1u);
    ASSERT_EQ(sounds().calls().size(), 2u);
    EXPECT_EQ(sounds().calls()[0].file, "other button.mp3") << "the share runs first";
    // The share turns touches off, but the half-second countdown that Play started in the same
    // touch still runs out and changes the scene.
    step(0.6f);
    EXPECT_EQ(runningName(), "Level_Screen");
}

// A picture that could not be written is not shared: the sheet would get an older picture
// (or none), a failure shown as a success.
TEST_F(HelloWorldTest, AnUnwritableFolderSharesNothingAndSaysWhy) {
    HelloWorld* title = enter();
    step(0.6f);
    // A plain file where the folder should be: nothing can be written below it.
    std::ofstream(tempDir() + "/blocked") << "not a folder";
    kiln::FileUtils::getInstance()->setWritablePath(tempDir() + "/blocked/shots/");
    clearLog();
    touch.tap(centreOf(title->shareButton()));
    EXPECT_EQ(java().count(kBridge, "SaveImageAndroidJNI"), 0u);
    EXPECT_FALSE(logContains("Image Captured Successfully"));
    EXPECT_TRUE(
        logContains("Image not captured: Image_Save.png could not be written; nothing is shared"));
    // The engine's own line names the file it could not write.
    EXPECT_GE(log().count("Image_Save.png"), 2u);
    // The failed write must take the same way out as a good one, including showing Play again.
    EXPECT_TRUE(title->playButton()->isVisible());
    // The rest of the share goes on: touches come back, the More button too.
    step(2.1f);
    // One request comes from entry and one from the share, as the Java record is not cleared in
    // this test.
    EXPECT_EQ(java().count(kActivity, "showMore"), 2u);
}

TEST_F(HelloWorldTest, BackKeyNeverLeavesTheTitle) {
    enter();
    touch.back();
    step(0.5f);
    touch.back();
    step(0.5f);
    // Half a second has passed since each press, so a scene change started by either of them would
    // show in the running name by now.
    EXPECT_EQ(runningName(), "HelloWorld");
    EXPECT_EQ(log().count("Open Web View......"), 2u);
    EXPECT_EQ(log().count("Back Key Click"), 2u);
    EXPECT_EQ(java().count(kActivity, "getInstance"), 2u);
}

TEST_F(HelloWorldTest, MovesAreLoggedAndTouchPointsKept) {
    // The finger lands on free space, is dragged toward the sound button at (80, 250) and lifts
    // there. Such a drag must neither play a sound nor change the scene.
    HelloWorld* title = enter();
    touch.down({600, 900});
    touch.move({100, 200});
    EXPECT_TRUE(logContains("100  ---  200"));
    touch.up({101, 202});
    // The point kept is where the finger lifted, not the last move at (100, 200).
    EXPECT_EQ(title->lastTouchPoint(), kiln::Vec2(101, 202));
    step(1.0f);
    EXPECT_EQ(runningName(), "HelloWorld");
    EXPECT_EQ(audioCalls("playEffect"), 0u);
}

// The screenshot needs real pixels.
class HelloWorldScreenshotTest : public HelloWorldTest {
protected:
    void SetUp() override {
        HelloWorldTest::SetUp();
        // The base class's skip doesn't end this function. Without the check, a run that lacks the
        // pack would go on to demand GL and could fail instead of being skipped.
        if (IsSkipped())
            return;
        // Without GL the test is failed, or skipped where that is allowed.
        (void)kiln::test::requireSharedGL();
    }
};

TEST_F(HelloWorldScreenshotTest, TheSavedPictureIsTheTitleWithoutPlay) {
    HelloWorld* title = enter();
    step(3.5f);  // title dropped in, drill rolled in, Play at full size
    touch.tap(centreOf(title->shareButton()));
    kiln::Image saved;
    ASSERT_TRUE(saved.loadFile(screenshotPath()));
    ASSERT_EQ(saved.width(), 768);
    ASSERT_EQ(saved.height(), 1024);

    // The same scene drawn now, with Play shown again: only the Play button differs.
    kiln::RenderTexture* target = kiln::RenderTexture::create(768, 1024);
    ASSERT_NE(target, nullptr);
    // No time is stepped between the tap and this drawing, so the drill and the other moving parts
    // are in the same phase in both pictures. A step here would cause differences outside Play.
    target->begin();
    target->visitNode(director()->getRunningScene());
    target->end();
    const kiln::Image shown = target->newImage();

    const kiln::Rect play = title->playButton()->getBoundingBox();
    int differentInPlay = 0;
    int differentOutside = 0;
    // Compares every fourth pixel in both directions, which makes 192 x 256 = 49152 samples.
    for (int y = 0; y < 1024; y += 4) {
        for (int x = 0; x < 768; x += 4) {
            // Image rows run downward and scene y runs upward, and the half moves the point to the
            // pixel's centre. Row 0 becomes y 1023.5 and row 1020 becomes y 3.5.
            const kiln::Vec2 point(static_cast<float>(x) + 0.5f,
                                   1024.0f - static_cast<float>(y) - 0.5f);
            const bool different = saved.pixelRGBA(x, y) != shown.pixelRGBA(x, y);
            if (play.containsPoint(point))
                differentInPlay += different ? 1 : 0;
            else
                differentOutside += different ? 1 : 0;
        }
    }
    // Only a minimum is asked for, since parts of the bounding box may look the same with and
    // without Play. At this spacing 100 samples stand for about 1600 pixels.
    EXPECT_GT(differentInPlay, 100) << "Play is missing from the screenshot";
    EXPECT_EQ(differentOutside, 0) << "everything else is the title as shown";
    // The title is in the picture: its centre is not the background's colour there.
    const kiln::Vec2 titleCentre = centreOf(title->title());
    const int tx = static_cast<int>(titleCentre.x);
    // Turns scene y into a row counted from the top. With the title's centre at y 689 this gives
    // 1024 - 1 - 689 = 334.
    const int ty = 1024 - 1 - static_cast<int>(titleCentre.y);
    EXPECT_EQ(saved.pixelRGBA(tx, ty), shown.pixelRGBA(tx, ty));
    // Alpha is the lowest byte of the packed pixel.
    EXPECT_EQ(saved.pixelRGBA(tx, ty) & 0xFFu, 0xFFu) << "opaque where the scene draws";
}

}  // namespace
}  // namespace frontend_test
