/*
 * Drives the library's real JNI code, and the two bridge classes built on it, against a Java VM
 * made in this process. The fixture gives the library that VM before each test; whatever the code
 * then asks of Java ends up, in order, in one list that the tests read back. Some tests go through
 * the game's bridges, others call the JNI helper directly with signatures the fixture did not
 * register. After each test the VM is taken away again and the reference counts must be back at
 * zero, so a leak fails the test that caused it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GoogleAnalytics.h"
#include "JavaStandIn.h"
#include "demoClass.h"
#include "platform/JavaPlatform.h"
#include "platform/JniHelper.h"
#include "platform/MessageBox.h"
#include "storage/FileUtils.h"

namespace tuvrina::player {
namespace {

// One call as the observer saw it. The arguments are JSON text, so a string keeps its quotes:
// Title is recorded as "Title" with them. A lookup that no method answered is recorded too, with
// found false.
struct Call {
    std::string className;
    std::string method;
    std::vector<std::string> args;
    bool found = false;
};

// The library's JNI code running against the stand-in, with every call recorded.
class JavaStandInTest : public ::testing::Test {
protected:
    // The VM is handed over last, when the methods and the observer are already in place for the
    // library's first call.
    void SetUp() override {
        // FileUtils is one instance for the whole process, so its folder is kept here and put back
        // in TearDown; otherwise a test that changes it would affect the ones after it.
        m_previousWritable = kiln::FileUtils::getInstance()->getWritablePath();
        java.addAppMethods("/tmp/tuvrina-stand-in-test/");
        java.setCallObserver([this](const std::string& c, const std::string& m,
                                    const std::vector<std::string>& a, bool found) {
            calls.push_back({c, m, a, found});
        });
        kiln::JniHelper::setJavaVM(java.vm());
    }
    void TearDown() override {
        // Detached before the counts are read: class references that the library still holds after
        // this step show up as live globals.
        kiln::JniHelper::setJavaVM(nullptr);
        EXPECT_EQ(java.liveLocalRefs(), 0u) << "the library left local references behind";
        EXPECT_EQ(java.liveGlobalRefs(), 0u) << "the class cache was not released";
        kiln::FileUtils::getInstance()->setWritablePath(m_previousWritable);
    }

    JavaStandIn java;
    std::vector<Call> calls;

private:
    std::string m_previousWritable;
};

TEST_F(JavaStandInTest, BridgeCallsArriveWithTheirArguments) {
    demoClass::Open_Share_Sheet();
    demoClass::QELPromotion_ShowHomeScreenPopup(false);
    demoClass::ShowFullScreenAd();
    GoogleAnalytics::sendScreen("Tuvrina_HelloWorld");
    // The text is passed first here but reaches Java second: the expected arguments below have the
    // title in front.
    kiln::messageBox("AdColony ad Available", "Title");

    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].className, demoClass::kAndroidJNIClass);
    EXPECT_EQ(calls[0].method, "SaveImageAndroidJNI");
    EXPECT_EQ(calls[0].args, std::vector<std::string>{"\"Image_Save.png\""});
    EXPECT_TRUE(calls[0].found);
    EXPECT_EQ(calls[1].method, "mainScreenFalse");
    EXPECT_TRUE(calls[1].args.empty());
    EXPECT_EQ(calls[2].className, "org/kiln/lib/KilnActivity");
    EXPECT_EQ(calls[2].method, "showInterstitialAd");
    EXPECT_EQ(calls[3].className, GoogleAnalytics::kBridgeClass);
    EXPECT_EQ(calls[3].args, std::vector<std::string>{"\"Tuvrina_HelloWorld\""});
    EXPECT_EQ(calls[4].method, "showDialog");
    EXPECT_EQ(calls[4].args, (std::vector<std::string>{"\"Title\"", "\"AdColony ad Available\""}));
}

// A failed lookup must return false to the caller, still reach the observer, and leave no pending
// Java exception, which would upset the next JNI call.
TEST_F(JavaStandInTest, AMissingMethodIsReportedAndSkipped) {
    EXPECT_FALSE(kiln::JniHelper::callStaticVoidMethod("com/example/Nowhere", "vanish", "()V"));
    // Same class and name, other signature: not the registered method either.
    EXPECT_FALSE(kiln::JniHelper::callStaticVoidMethod(demoClass::kAndroidJNIClass,
                                                       "SaveImageAndroidJNI", "()V"));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].className, "com/example/Nowhere");
    EXPECT_EQ(calls[0].method, "vanish");
    EXPECT_FALSE(calls[0].found);
    EXPECT_FALSE(calls[1].found);
    // The lookup's NoSuchMethodError was cleared by the library.
    EXPECT_FALSE(java.env()->ExceptionCheck());
}

// The catch-all handler answers only what nothing else settles: registered methods go before it,
// and absent classes and unreadable signatures never get to it. Hence `seen` has one call with its
// two arguments, while `calls` has three entries.
TEST_F(JavaStandInTest, AcceptsAnyStaticMethodWhenAskedAndMissesAbsentClasses) {
    std::vector<std::string> seen;
    java.acceptAnyStaticMethod([&seen](const std::string& c, const std::string& m,
                                       const std::string& signature,
                                       const std::vector<JavaStandIn::Argument>& args) {
        seen.push_back(c + "." + m + signature);
        // A string is told apart first, then a null; what remains is a primitive such as the 3
        // passed below.
        for (const JavaStandIn::Argument& arg : args)
            seen.push_back(arg.isString ? "string " + arg.text : arg.isNull ? "null" : "value");
        return JavaStandIn::Result{};
    });
    java.markClassAbsent("com/example/Gone");

    EXPECT_TRUE(kiln::JniHelper::callStaticVoidMethod(
        "com/example/Anywhere", "hello", "(Ljava/lang/String;I)V", std::string("hé"), 3));
    EXPECT_FALSE(kiln::JniHelper::callStaticVoidMethod("com/example/Gone", "hello", "()V"));
    // Q is not a JNI type code, so this signature cannot be read: the call is recorded as not
    // found and the handler does not run.
    EXPECT_FALSE(kiln::JniHelper::callStaticVoidMethod("com/example/Anywhere", "odd", "(Q)V"));
    // A registered method keeps its own body.
    demoClass::Open_Share_Sheet();

    EXPECT_EQ(seen, (std::vector<std::string>{"com/example/Anywhere.hello(Ljava/lang/String;I)V",
                                              "string hé", "value"}));
    EXPECT_FALSE(java.env()->ExceptionCheck());
    ASSERT_EQ(calls.size(), 3u);  // the absent class is never reached
    EXPECT_TRUE(calls[0].found);
    EXPECT_EQ(calls[1].method, "odd");
    EXPECT_FALSE(calls[1].found);
    EXPECT_EQ(calls[2].method, "SaveImageAndroidJNI");
}

// The same call is checked in both forms: as JSON text in `calls`, where the quote inside a"b is
// escaped, and as raw values in `seen`, where it is not. 0.5 and -2.25 are exact in binary, so
// their text has no rounding to allow for.
TEST_F(JavaStandInTest, PrimitiveArgumentsAreFormattedAsJson) {
    std::vector<JavaStandIn::Argument> seen;
    java.addStaticMethod("com/example/Sink", "take", "(IFZDLjava/lang/String;)V",
                         [&seen](const std::vector<JavaStandIn::Argument>& args) {
                             seen = args;
                             return JavaStandIn::Result{};
                         });
    EXPECT_TRUE(kiln::JniHelper::callStaticVoidMethod("com/example/Sink", "take",
                                                      "(IFZDLjava/lang/String;)V", 42, 0.5f, true,
                                                      -2.25, std::string("a\"b")));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args,
              (std::vector<std::string>{"42", "0.5", "true", "-2.25", "\"a\\\"b\""}));
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].value.i, 42);
    EXPECT_EQ(seen[4].text, "a\"b");
}

TEST_F(JavaStandInTest, VariadicCallsReadTheirArgumentsFromTheSignature) {
    // GoogleAnalytics calls through CallStaticVoidMethod(...), the engine through the A form.
    GoogleAnalytics::setTrackerWithTrackingId("UA-1");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "setTrackerWithTrackingId");
    EXPECT_EQ(calls[0].args, std::vector<std::string>{"\"UA-1\""});
}

// The path given to addAppMethods in SetUp comes back through a single Java call and ends in
// FileUtils, replacing the one TearDown restores.
TEST_F(JavaStandInTest, TheWritableFolderComesFromTheJavaSide) {
    kiln::applyJavaPlatformSettings();
    EXPECT_EQ(kiln::FileUtils::getInstance()->getWritablePath(), "/tmp/tuvrina-stand-in-test/");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "getWritablePath");
}

TEST_F(JavaStandInTest, StringsRoundTripThroughUtf16) {
    JNIEnv* env = java.env();
    jstring text = java.newString("Zahnbürste ✓");
    EXPECT_EQ(kiln::JniHelper::jstringToString(env, text), "Zahnbürste ✓");
    // Length counts UTF-16 units, not bytes: ten letters, a space and the tick make 12, though the
    // same text takes 15 bytes in UTF-8.
    EXPECT_EQ(env->GetStringLength(text), 12);
    const char* utf = env->GetStringUTFChars(text, nullptr);
    EXPECT_STREQ(utf, "Zahnbürste ✓");
    env->ReleaseStringUTFChars(text, utf);
    env->DeleteLocalRef(text);
    EXPECT_EQ(java.liveLocalRefs(), 0u);
}

// Caching a class costs one global reference, asking whether it is cached adds none, and clearing
// the cache gives it back without detaching the VM.
TEST_F(JavaStandInTest, ClassesAreCachedAsGlobalReferencesAndReleased) {
    EXPECT_TRUE(kiln::JniHelper::cacheClass(demoClass::kActivityClass));
    EXPECT_TRUE(kiln::JniHelper::isClassCached(demoClass::kActivityClass));
    EXPECT_EQ(java.liveGlobalRefs(), 1u);
    kiln::JniHelper::clearClassCache();
    EXPECT_EQ(java.liveGlobalRefs(), 0u);
}

}  // namespace
}  // namespace tuvrina::player
