/*
 * Sends percentage texts through AndroidJNI::ScaleMyView and checks how the running scene is
 * squeezed vertically to make room for a banner. An accepted value p becomes the scale (p + 1) /
 * 100, so 90 gives 0.91; it is stored under Scale_Ratio at once and reached by an action of half a
 * second. Text without a number is dropped at the start, while a number whose scale falls outside
 * 0.5 to 1.01 still updates ScalePixels but leaves the scene alone. The log lines are compared
 * exactly, since they show which of these paths a call took. The last tests check the text parser,
 * readPercentage, without a scene.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "AndroidJNI.h"
#include "AppFixture.h"
#include "demoClass.h"
#include "director/Director.h"
#include "scene/Scene.h"

namespace app_test {
namespace {

using Lines = std::vector<std::string>;

// A running scene to squeeze, as after the launch.
class ScreenFitTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // Fixed starting values: no squeeze stored and the banner at the top. Tests for a banner
        // at the bottom switch the second one themselves.
        settings()->setFloatForKey("Scale_Ratio", 1.0f);
        settings()->setBoolForKey("Ad_Gravity_Bottom", false);
        director()->runWithScene(kiln::Scene::create());
        scene = director()->getRunningScene();
        stepFrames(1);
        // Must come last, because the tests compare the whole log and lines from the launch would
        // make them fail.
        clearLog();
    }

    // The stored ratio as a fresh settings store reads it from the file.
    float flushedRatio() {
        // Without dropping the instance, the read could be answered from memory and would not show
        // that the ratio reached the file. The default of -1 is no ratio a fit can store, so a
        // missing key stands out.
        kiln::UserDefault::destroyInstance();
        return settings()->getFloatForKey("Scale_Ratio", -1.0f);
    }

    kiln::Scene* scene = nullptr;
};

TEST_F(ScreenFitTest, NinetyWithTheBannerAtTheTopSqueezesTowardTheBottom) {
    AndroidJNI::ScaleMyView("90");
    // The "Scale :e" line appears only with the banner at the top. The second "Scale :" line
    // appears only when the fit is really applied; a repeated fit logs just one.
    EXPECT_EQ(logTexts(), (Lines{"Scale :e 90.000000", "Scale : 0.910000", "Scale : 0.910000",
                                 "90 View Scale"}));
    // ScalePixels keeps the percentage as received, not the factor 0.91.
    EXPECT_EQ(ScalePixels, 90.0f);
    // An anchor at y = 0 holds the bottom edge still, so the freed strip opens at the top, where
    // the banner is.
    EXPECT_EQ(scene->getAnchorPoint(), kiln::Vec2(0.5f, 0.0f));
    EXPECT_EQ(scene->getNumberOfRunningActions(), 1u);
    // Checked before any time is stepped: the ratio is stored when the fit starts, not when the
    // animation ends.
    EXPECT_EQ(settings()->getFloatForKey("Scale_Ratio"), 0.91f);

    // Halfway through the 0.5 s the scale must lie strictly between 1 and 0.91, which rules out a
    // jump to the final value.
    step(0.25f);
    EXPECT_LT(scene->getScaleY(), 1.0f);
    EXPECT_GT(scene->getScaleY(), 0.91f);
    step(0.25f);
    EXPECT_EQ(scene->getScaleY(), 0.91f);
    EXPECT_EQ(scene->getScaleX(), 1.0f);
    EXPECT_EQ(scene->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(flushedRatio(), 0.91f);
}

TEST_F(ScreenFitTest, WithTheBannerAtTheBottomItAnchorsAtTheTop) {
    settings()->setBoolForKey("Ad_Gravity_Bottom", true);
    AndroidJNI::ScaleMyView("90");
    EXPECT_EQ(logTexts(), (Lines{"Scale : 0.910000", "Scale : 0.910000", "90 View Scale"}));
    // The mirror image of the case above: the top edge stays still and the strip opens at the
    // bottom.
    EXPECT_EQ(scene->getAnchorPoint(), kiln::Vec2(0.5f, 1.0f));
    step(0.5f);
    EXPECT_EQ(scene->getScaleY(), 0.91f);
    EXPECT_EQ(flushedRatio(), 0.91f);
}

TEST_F(ScreenFitTest, TheSameFitTwiceAnimatesOnce) {
    AndroidJNI::ScaleMyView("90");
    step(0.5f);
    // The stored value shows whether the second call stores again.
    settings()->setFloatForKey("Scale_Ratio", 0.5f);
    clearLog();
    AndroidJNI::ScaleMyView("90");
    // The stored 0.5 differs from 0.91, yet nothing is applied, so the decision to skip does not
    // rest on the stored ratio.
    EXPECT_EQ(logTexts(), (Lines{"Scale :e 90.000000", "Scale : 0.910000", "90 View Scale"}));
    EXPECT_EQ(scene->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(settings()->getFloatForKey("Scale_Ratio"), 0.5f);
    EXPECT_EQ(scene->getScaleY(), 0.91f);
}

// Text without digits is no percentage: nothing changes, ScalePixels included.
TEST_F(ScreenFitTest, TextThatIsNotANumberIsIgnored) {
    // A valid fit first, so that ScalePixels and the scale hold values an unwanted reset to 0 or 1
    // would visibly change.
    AndroidJNI::ScaleMyView("90");
    step(0.5f);
    for (const std::string text : {"abc", "", "nan", "-", "+inf", " "}) {
        clearLog();
        AndroidJNI::ScaleMyView(text);
        // Exactly one line is expected, so the closing "View Scale" line must be absent too.
        // readPercentage returns 0 for "abc" as well as for "0", so this refusal cannot be based
        // on its result alone.
        EXPECT_EQ(logTexts(), Lines{"ScaleMyView: \"" + text + "\" is not a number; ignored"});
        EXPECT_EQ(ScalePixels, 90.0f) << text;
        EXPECT_EQ(scene->getNumberOfRunningActions(), 0u) << text;
    }
    // A huge string is quoted in part.
    clearLog();
    AndroidJNI::ScaleMyView(std::string(10'000'000, 'x'));
    // Stops the test if the log is empty, since the next lines index its first entry.
    ASSERT_EQ(logTexts().size(), 1u);
    EXPECT_LT(logTexts()[0].size(), 200u);
    EXPECT_NE(logTexts()[0].find("(10000000 bytes)"), std::string::npos);
    // Gives an animation started by mistake time to finish, so that it would show in the scale.
    step(0.5f);
    EXPECT_EQ(scene->getScaleY(), 0.91f);
    EXPECT_EQ(flushedRatio(), 0.91f);
}

TEST_F(ScreenFitTest, TheFitAppliesToTheSceneRunningAtThatMomentOnly) {
    AndroidJNI::ScaleMyView("80");
    step(0.5f);
    director()->replaceScene(kiln::Scene::create());
    stepFrames(1);
    EXPECT_NE(director()->getRunningScene(), scene);
    // The old scene was squeezed to 0.81; its replacement starts at full height, as the fit is not
    // carried over.
    EXPECT_EQ(director()->getRunningScene()->getScaleY(), 1.0f);
}

TEST_F(ScreenFitTest, WithoutARunningSceneNothingHappens) {
    director()->end();
    stepFrames(1);
    ASSERT_EQ(director()->getRunningScene(), nullptr);
    settings()->setFloatForKey("Scale_Ratio", 1.0f);
    clearLog();
    AndroidJNI::ScaleMyView("90");
    EXPECT_EQ(logTexts(), (Lines{"ScaleMyView_Global: no running scene", "90 View Scale"}));
    // The percentage is recorded even though there is no scene to fit, while the stored ratio is
    // left alone.
    EXPECT_EQ(ScalePixels, 90.0f);
    EXPECT_EQ(settings()->getFloatForKey("Scale_Ratio"), 1.0f);
}

// A value whose factor lies outside what a banner can ask for (0.5 to 1.01: the scene
// squashed, gone, upside down or stretched millions of times) is not applied: one warning,
// and the scene, its anchor and the stored ratio stay as they were.
struct IgnoredFitCase {
    // `name` becomes the test's name, so it must be unique and free of spaces and punctuation;
    // `warning` is the complete log line.
    const char* name;
    bool bannerAtBottom;
    const char* text;
    const char* warning;
};

class IgnoredFit : public ScreenFitTest, public ::testing::WithParamInterface<IgnoredFitCase> {};

TEST_P(IgnoredFit, LeavesTheSceneAsItWas) {
    const IgnoredFitCase& c = GetParam();
    settings()->setBoolForKey("Ad_Gravity_Bottom", c.bannerAtBottom);
    // An ordinary fit comes first, so "unchanged" means 0.91 and the anchor for this banner
    // position, not the values of a fresh scene.
    AndroidJNI::ScaleMyView("90");
    step(0.5f);
    ASSERT_EQ(scene->getScaleY(), 0.91f);
    const kiln::Vec2 anchor = scene->getAnchorPoint();
    clearLog();
    AndroidJNI::ScaleMyView(c.text);
    // std::atoi is only defined for values that fit an int, so the texts in the table must stay
    // within that range; "-0" prints as 0.
    EXPECT_EQ(logTexts(), (Lines{c.warning, std::to_string(std::atoi(c.text)) + " View Scale"}));
    // Refusing the fit does not undo this: ScalePixels already holds the refused percentage.
    EXPECT_EQ(ScalePixels, static_cast<float>(std::atoi(c.text)));
    EXPECT_EQ(scene->getNumberOfRunningActions(), 0u);
    step(0.5f);
    EXPECT_EQ(scene->getScaleY(), 0.91f);
    EXPECT_EQ(scene->getAnchorPoint(), anchor);
    EXPECT_EQ(flushedRatio(), 0.91f);
}

// The scales follow from (p + 1) / 100: 0 gives 0.01 and 101 gives 1.02. Negative results depend
// on the banner: -50 gives -0.49 with it at the bottom but 0.49 with it at the top, where the sign
// is lost. Both positions are therefore listed, and 0.49 is still just under the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, IgnoredFit,
    ::testing::Values(
        IgnoredFitCase{"MinusOneBannerAtTop", false, "-1",
                       "ScaleMyView_Global: -1 % gives a vertical scale of 0, outside 0.5 to "
                       "1.01; ignored"},
        IgnoredFitCase{"MinusOneBannerAtBottom", true, "-1",
                       "ScaleMyView_Global: -1 % gives a vertical scale of 0, outside 0.5 to "
                       "1.01; ignored"},
        IgnoredFitCase{"MinusFiftyBannerAtBottom", true, "-50",
                       "ScaleMyView_Global: -50 % gives a vertical scale of -0.49, outside 0.5 "
                       "to 1.01; ignored"},
        IgnoredFitCase{"Zero", false, "0",
                       "ScaleMyView_Global: 0 % gives a vertical scale of 0.01, outside 0.5 to "
                       "1.01; ignored"},
        IgnoredFitCase{"MinusZeroBannerAtBottom", true, "-0",
                       "ScaleMyView_Global: 0 % gives a vertical scale of 0.01, outside 0.5 to "
                       "1.01; ignored"},
        IgnoredFitCase{"MinusFiftyBannerAtTop", false, "-50",
                       "ScaleMyView_Global: -50 % gives a vertical scale of 0.49, outside 0.5 "
                       "to 1.01; ignored"},
        IgnoredFitCase{"JustAboveAHundred", false, "101",
                       "ScaleMyView_Global: 101 % gives a vertical scale of 1.02, outside 0.5 "
                       "to 1.01; ignored"},
        IgnoredFitCase{"IntMax", false, "2147483647",
                       "ScaleMyView_Global: 2.14748e+09 % gives a vertical scale of 2.14748e+07, "
                       "outside 0.5 to 1.01; ignored"},
        IgnoredFitCase{"IntMin", false, "-2147483648",
                       "ScaleMyView_Global: -2.14748e+09 % gives a vertical scale of 2.14748e+07, "
                       "outside 0.5 to 1.01; ignored"}),
    [](const auto& param) { return std::string(param.param.name); });

// The ends of the range still apply: a banner leaving half the screen, and 100 %.
TEST_F(ScreenFitTest, TheEndsOfTheRangeApply) {
    // (49 + 1) / 100 is exactly 0.5 and (100 + 1) / 100 is 1.01, so both limits are inclusive.
    AndroidJNI::ScaleMyView("49");
    step(0.5f);
    EXPECT_EQ(scene->getScaleY(), 0.5f);
    AndroidJNI::ScaleMyView("100");
    step(0.5f);
    EXPECT_EQ(scene->getScaleY(), 1.01f);
    settings()->setBoolForKey("Ad_Gravity_Bottom", true);
    AndroidJNI::ScaleMyView("49");
    step(0.5f);
    EXPECT_EQ(scene->getScaleY(), 0.5f);
    // Beyond int, the percentage saturates and is refused like any other out of range.
    AndroidJNI::ScaleMyView("99999999999999999999");
    // Only the last line is read because the log still holds the earlier fits.
    EXPECT_EQ(logTexts().back(), "2147483647 View Scale");
    step(0.5f);
    EXPECT_EQ(scene->getScaleY(), 0.5f);
}

struct PercentageCase {
    const char* name;
    // A std::string rather than a char pointer, so that a case can carry bytes after a NUL.
    std::string text;
    int value;
};

class ReadPercentage : public ::testing::TestWithParam<PercentageCase> {};

TEST_P(ReadPercentage, ReadsLikeAtoiAndSaturates) {
    // Reading skips leading white space, takes one optional sign, then digits up to the first
    // other character, so "75%" gives 75 and "+-5" gives 0.
    EXPECT_EQ(AndroidJNI::readPercentage(GetParam().text), GetParam().value);
}

// "0x10" stops at the x and gives 0, and leading zeros do not count towards overflow, so a
// 24-digit text still gives 42. In the EmbeddedNul case the literal is split because "\034" would
// be read as a single octal escape, and the length 5 keeps the bytes after the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadPercentage,
    ::testing::Values(PercentageCase{"Plain", "90", 90}, PercentageCase{"Zero", "0", 0},
                      PercentageCase{"Letters", "abc", 0}, PercentageCase{"Empty", "", 0},
                      PercentageCase{"LeadingSpace", " \t\n75", 75},
                      PercentageCase{"TrailingText", "75%", 75}, PercentageCase{"Plus", "+50", 50},
                      PercentageCase{"Minus", "-20", -20}, PercentageCase{"SignOnly", "-", 0},
                      PercentageCase{"TwoSigns", "+-5", 0},
                      PercentageCase{"SpaceAfterSign", "- 5", 0}, PercentageCase{"Hex", "0x10", 0},
                      PercentageCase{"LeadingZeros", "000000000000000000000042", 42},
                      PercentageCase{"Max", "2147483647", INT_MAX},
                      PercentageCase{"JustAboveMax", "2147483648", INT_MAX},
                      PercentageCase{"Min", "-2147483648", INT_MIN},
                      PercentageCase{"JustBelowMin", "-2147483649", INT_MIN},
                      PercentageCase{"Huge", "99999999999999999999999999999", INT_MAX},
                      PercentageCase{"HugeNegative", "-99999999999999999999999999999", INT_MIN},
                      PercentageCase{"EmbeddedNul",
                                     std::string("12\0"
                                                 "34",
                                                 5),
                                     12},
                      PercentageCase{"NonAscii", "\xF0\x9F\xA6\xB7 12", 0}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace app_test
