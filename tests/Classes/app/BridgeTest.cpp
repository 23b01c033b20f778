// The bridge operations where there is no Java side (a desktop host): calls into Java are
// skipped, the analytics wrapper says so, and the natives' own effects still happen. The
// calls reaching Java are tested through a real JVM (tests/jni).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AndroidJNI.h"
#include "AppFixture.h"
#include "GoogleAnalytics.h"
#include "demoClass.h"

namespace app_test {
namespace {

using Lines = std::vector<std::string>;

class BridgeTest : public AppFixture {};

TEST_F(BridgeTest, AdColonyCallbacksShowTheirMessageAndStoreAvailability) {
    AndroidJNI::isAdColonyAdAvailable();
    EXPECT_TRUE(settings()->getBoolForKey("isAdColonyAdAvailable"));
    kiln::UserDefault::destroyInstance();
    EXPECT_TRUE(settings()->getBoolForKey("isAdColonyAdAvailable")) << "flushed";

    AndroidJNI::AdColonyVideoShown();
    kiln::UserDefault::destroyInstance();
    EXPECT_TRUE(settings()->hasKey("isAdColonyAdAvailable"));
    EXPECT_FALSE(settings()->getBoolForKey("isAdColonyAdAvailable", true)) << "flushed";

    // Without the engine's Java helper the message boxes go to the log.
    EXPECT_EQ(logTexts(), (Lines{"Message box: AdColony ad Available: AdColony ad Available",
                                 "Message box: AdColony Video Compelte: AdColony Video Compelte"}));
}

TEST_F(BridgeTest, ShareCallbackWritesItsLine) {
    AndroidJNI::saveShareCallback();
    EXPECT_EQ(logTexts(), (Lines{"Sharing Done"}));
}

TEST_F(BridgeTest, AnalyticsWithoutItsBridgeSaysSo) {
    GoogleAnalytics::sendScreen("Tuvrina_HelloWorld");
    GoogleAnalytics::setTrackerWithTrackingId("UA-1-2");
    ASSERT_EQ(log().lines().size(), 3u);
    for (const auto& line : log().lines()) {
        EXPECT_EQ(line.level, kiln::LogLevel::Debug);
        EXPECT_EQ(line.tag, "GoogleAnalyticsJni");
    }
    EXPECT_EQ(logTexts(), (Lines{"called", "Failed to find static method of sendScreen",
                                 "Failed to find static method of setTrackerWithTrackingId"}));
}

TEST_F(BridgeTest, PromotionAdsAndShareAreSkippedSilently) {
    demoClass::QELPromotion_ShowMoreButton();
    demoClass::QELPromotion_HideMoreButton();
    demoClass::QELPromotion_ShowHomeScreenPopup(true);
    demoClass::QELPromotion_ShowHomeScreenPopup(false);
    demoClass::ShowFullScreenAd();
    demoClass::Open_Share_Sheet();
    demoClass::callActivityGetInstance();
    EXPECT_EQ(logTexts(), Lines{});
}

}  // namespace
}  // namespace app_test
