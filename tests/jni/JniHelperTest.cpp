/*
 * Tests the JNI helper layer against a real Java VM inside the test process, with a Java fixture
 * class at the other end of the calls. The test VM object owns the VM and records both the JNI
 * checker's output and the calls made to the engine's Java helper. Each test runs in its own local
 * reference frame, and TearDown fails it if an exception is still pending or the checker printed
 * anything. That makes leaks and missed exceptions show up even in tests about something else.
 * Tests may take the VM away from JniHelper, since the fixture keeps its own JNIEnv and SetUp
 * hands the VM over again.
 */
#include "platform/JniHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "TestJavaVm.h"
#include "base/Log.h"
#include "platform/MessageBox.h"
#include "support/EngineFixture.h"

namespace kiln {
namespace {

// JNI class lookups take slashes, not dots, between the package parts.
constexpr const char* kFixture = "com/tuvrina/test/JniFixture";

class JniHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::TestJavaVm& vm = test::TestJavaVm::instance();
        JniHelper::setJavaVM(vm.vm());
        env = vm.env();
        // Each test's local references live in their own frame, so that the JNI checker
        // sees a leak as references beyond this frame's capacity.
        ASSERT_EQ(env->PushLocalFrame(16), 0);
        // Throws away what earlier tests left behind, so that the checks see this test's output
        // and calls alone.
        vm.takeOutput();
        vm.takeCalls();
        setLogEcho(false);
    }
    void TearDown() override {
        EXPECT_FALSE(env->ExceptionCheck()) << "no exception may stay pending";
        // A pending exception would spill into the next test, so it is reported above and then
        // cleared before the frame is popped.
        env->ExceptionClear();
        env->PopLocalFrame(nullptr);
        EXPECT_EQ(test::TestJavaVm::instance().takeOutput(), "") << "the JNI checker warned";
        // This also empties the helper's class cache, so each test starts without cached classes.
        JniHelper::setJavaVM(nullptr);
        setLogEcho(true);
    }

    std::string fixtureString(const char* method, const std::string& argument) {
        return test::TestJavaVm::instance().callStringMethod(kFixture, method, argument);
    }
    // Reads the fixture's static `last` field, where its take methods leave what they received. It
    // uses plain JNI for the lookup, and frees its references so that repeated calls do not fill
    // the test's frame.
    std::string lastTaken() {
        jclass cls = env->FindClass(kFixture);
        jfieldID field = env->GetStaticFieldID(cls, "last", "Ljava/lang/String;");
        auto text = static_cast<jstring>(env->GetStaticObjectField(cls, field));
        std::string out = JniHelper::jstringToString(env, text);
        env->DeleteLocalRef(text);
        env->DeleteLocalRef(cls);
        return out;
    }
    std::string takeCalls() { return test::TestJavaVm::instance().takeCalls(); }

    // Belongs to the thread that runs the tests. A JNIEnv must not be used from another thread, so
    // the worker thread below gets its own.
    JNIEnv* env = nullptr;
};

TEST_F(JniHelperTest, GetEnvOfTheCreatingThreadIsItsOwn) {
    EXPECT_EQ(JniHelper::getEnv(), env);
    EXPECT_EQ(JniHelper::getJavaVM(), test::TestJavaVm::instance().vm());
}

TEST_F(JniHelperTest, WithoutAVmThereIsNoEnvAndNoLookup) {
    // Takes the VM from the helper alone. The Java VM keeps running, and `env` stays usable for
    // TearDown.
    JniHelper::setJavaVM(nullptr);
    EXPECT_EQ(JniHelper::getEnv(), nullptr);
    JniMethodInfo info;
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, kFixture, "take", "(Ljava/lang/String;)V"));
    // The call reports failure through its result, so callers need no VM check of their own.
    EXPECT_FALSE(JniHelper::callStaticVoidMethod(kFixture, "take", "(Ljava/lang/String;)V", "x"));
}

// Counts the live Java threads, through Thread.getAllStackTraces().size().
int javaThreadCount(JNIEnv* env) {
    jclass thread = env->FindClass("java/lang/Thread");
    jmethodID all = env->GetStaticMethodID(thread, "getAllStackTraces", "()Ljava/util/Map;");
    // The map has one entry per live thread, so its size is the count. An exception gives -1.
    jobject map = env->CallStaticObjectMethod(thread, all);
    if (env->ExceptionCheck())
        return -1;
    jclass mapClass = env->FindClass("java/util/Map");
    jmethodID size = env->GetMethodID(mapClass, "size", "()I");
    const int count = env->CallIntMethod(map, size);
    if (env->ExceptionCheck())
        return -1;
    // The function opens no frame of its own, so it frees its references by hand on whichever
    // thread calls it.
    env->DeleteLocalRef(mapClass);
    env->DeleteLocalRef(map);
    env->DeleteLocalRef(thread);
    return count;
}

TEST_F(JniHelperTest, AttachesANativeThreadAndDetachesItWhenItEnds) {
    const int before = javaThreadCount(env);
    // Written by the worker and read after join(). The starting values fail the checks below, so
    // an early return in the worker cannot pass unnoticed.
    int during = 0;
    bool wasDetached = false;
    bool sameEnvTwice = false;
    std::string echoed;
    std::thread worker([&] {
        // Asks the VM directly, because JniHelper::getEnv() would attach the thread and hide the
        // state being checked.
        void* raw = nullptr;
        wasDetached =
            test::TestJavaVm::instance().vm()->GetEnv(&raw, JNI_VERSION_1_4) == JNI_EDETACHED;
        // The first call attaches this thread. The second one below must return the same
        // environment.
        JNIEnv* threadEnv = JniHelper::getEnv();
        if (!threadEnv)
            return;
        sameEnvTwice = JniHelper::getEnv() == threadEnv;
        during = javaThreadCount(threadEnv);
        JniMethodInfo info;
        if (JniHelper::getStaticMethodInfo(info, kFixture, "echo",
                                           "(Ljava/lang/String;)Ljava/lang/String;")) {
            // These references are released at the end of this block, while the thread is still
            // attached.
            JniLocalRef<jstring> arg(threadEnv, JniHelper::newString(threadEnv, "from a thread"));
            JniLocalRef<jstring> result(threadEnv,
                                        static_cast<jstring>(threadEnv->CallStaticObjectMethod(
                                            info.classID(), info.methodID, arg.get())));
            if (threadEnv->ExceptionCheck())
                return;
            echoed = JniHelper::jstringToString(threadEnv, result.get());
        }
    });
    // join() returns after the thread's exit cleanup has run, so the last count below already
    // reflects the detach.
    worker.join();
    EXPECT_TRUE(wasDetached);
    EXPECT_TRUE(sameEnvTwice);
    // The one extra Java thread is the attached worker itself.
    EXPECT_EQ(during, before + 1);
    EXPECT_EQ(echoed, "from a thread");
    EXPECT_EQ(javaThreadCount(env), before) << "the thread was detached when it ended";
}

TEST_F(JniHelperTest, CachesClassesAndForgetsThemWithTheVm) {
    EXPECT_TRUE(JniHelper::cacheClass(kFixture));
    EXPECT_TRUE(JniHelper::isClassCached(kFixture));
    jclass found = JniHelper::findClass(env, kFixture);
    ASSERT_NE(found, nullptr);
    jclass direct = env->FindClass(kFixture);
    // Two references to one class may differ as pointers, so they are compared through
    // IsSameObject.
    EXPECT_TRUE(env->IsSameObject(found, direct));
    env->DeleteLocalRef(direct);
    // findClass hands out a local reference that the caller has to release, even when the class is
    // cached.
    env->DeleteLocalRef(found);
    JniHelper::setJavaVM(nullptr);
    EXPECT_FALSE(JniHelper::isClassCached(kFixture));
}

TEST_F(JniHelperTest, MissingClassFailsWithTheExceptionCleared) {
    // FindClass throws in Java when the class is missing. With that exception pending most JNI
    // calls are forbidden, so the helper has to clear it before returning.
    EXPECT_FALSE(JniHelper::cacheClass("com/tuvrina/NoSuchClass"));
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_FALSE(JniHelper::isClassCached("com/tuvrina/NoSuchClass"));
    EXPECT_EQ(JniHelper::findClass(env, "com/tuvrina/NoSuchClass"), nullptr);
    EXPECT_FALSE(env->ExceptionCheck());
}

// One method lookup and its expected outcome. `isStatic` picks which of the two lookup functions
// is called, whatever the Java method really is.
struct LookupCase {
    const char* name;
    const char* className;
    const char* method;
    const char* signature;
    bool isStatic;
    bool found;
};

class JniHelperLookup : public JniHelperTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(JniHelperLookup, FindsOrReportsFailureWithoutAPendingException) {
    const LookupCase& c = GetParam();
    JniMethodInfo info;
    const bool found =
        c.isStatic ? JniHelper::getStaticMethodInfo(info, c.className, c.method, c.signature)
                   : JniHelper::getMethodInfo(info, c.className, c.method, c.signature);
    EXPECT_EQ(found, c.found);
    EXPECT_FALSE(env->ExceptionCheck());
    // A lookup fills in all three parts or none, so a caller never meets a half-filled info after
    // a failure.
    EXPECT_EQ(info.methodID != nullptr, c.found);
    EXPECT_EQ(info.classID() != nullptr, c.found);
    EXPECT_EQ(info.env != nullptr, c.found);
}

// A method is found by name, signature and kind together. "WrongSignature" names a real method
// with other parameters, and the two "As" rows ask for a real method through the wrong lookup.
// "NullName" has to be refused before it reaches JNI.
INSTANTIATE_TEST_SUITE_P(
    Cases, JniHelperLookup,
    ::testing::Values(LookupCase{"Static", kFixture, "take", "(Ljava/lang/String;)V", true, true},
                      LookupCase{"Instance", kFixture, "getValue", "()I", false, true},
                      LookupCase{"MissingMethod", kFixture, "nothing", "()V", true, false},
                      LookupCase{"WrongSignature", kFixture, "take", "(I)V", true, false},
                      LookupCase{"InstanceAsStatic", kFixture, "getValue", "()I", true, false},
                      LookupCase{"StaticAsInstance", kFixture, "take", "(Ljava/lang/String;)V",
                                 false, false},
                      LookupCase{"MissingClass", "com/tuvrina/Missing", "take",
                                 "(Ljava/lang/String;)V", true, false},
                      LookupCase{"NullName", kFixture, nullptr, "()V", true, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(JniHelperTest, InstanceMethodInfoCallsAnObject) {
    JniMethodInfo ctor;
    // JNI knows a constructor as a method named <init> that returns void.
    ASSERT_TRUE(JniHelper::getMethodInfo(ctor, kFixture, "<init>", "(I)V"));
    JniLocalRef<jobject> object(env, env->NewObject(ctor.classID(), ctor.methodID, 7));
    ASSERT_FALSE(env->ExceptionCheck());
    JniMethodInfo getter;
    ASSERT_TRUE(JniHelper::getMethodInfo(getter, kFixture, "getValue", "()I"));
    // The 7 given to the constructor comes back through the getter, so both method IDs belong to
    // the right class.
    const jint value = env->CallIntMethod(object.get(), getter.methodID);
    ASSERT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(value, 7);
}

TEST_F(JniHelperTest, CallsStaticMethodsWithConvertedArguments) {
    // The arguments follow the signature in order: true for Z, 42 for I, 1.5f for F, 2.25 for D,
    // then the string. Both fractions are exact in binary, so Java prints them unchanged. The
    // string has a two-byte character and a four-byte one, which Java stores as a surrogate pair.
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(kFixture, "takeAll", "(ZIFDLjava/lang/String;)V",
                                                true, 42, 1.5f, 2.25,
                                                std::string("h\xC3\xA9llo \xF0\x9F\xA6\xB7")));
    EXPECT_EQ(lastTaken(), "true,42,1.5,2.25,h\xC3\xA9llo \xF0\x9F\xA6\xB7");
    ASSERT_TRUE(
        JniHelper::callStaticVoidMethod(kFixture, "take", "(Ljava/lang/String;)V", "plain"));
    EXPECT_EQ(lastTaken(), "plain");
    // The result tells whether the call succeeded. The Java object that echo returns is not passed
    // on.
    EXPECT_TRUE(JniHelper::callStaticObjectMethod(
        kFixture, "echo", "(Ljava/lang/String;)Ljava/lang/String;", std::string_view("dropped")));
}

TEST_F(JniHelperTest, MissingMethodCallIsSkippedQuietly) {
    test::LogCapture log;
    EXPECT_FALSE(JniHelper::callStaticVoidMethod(kFixture, "nothing", "()V"));
    EXPECT_FALSE(JniHelper::callStaticVoidMethod("com/tuvrina/Missing", "take",
                                                 "(Ljava/lang/String;)V", "x"));
    EXPECT_TRUE(log.lines().empty()) << "lookups do not log; callers decide";
}

TEST_F(JniHelperTest, ThrowingCallIsClearedLoggedAndReported) {
    test::LogCapture log;
    // The method exists but throws. The result is false, as for a missing method, but here the
    // helper also logs the exception, since the caller cannot see it any more.
    EXPECT_FALSE(JniHelper::callStaticVoidMethod(kFixture, "fail", "()V"));
    EXPECT_FALSE(env->ExceptionCheck());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.lines()[0].text,
              "JNI: Java exception in fail: java.lang.IllegalStateException: fixture failure");
    // The VM is usable afterwards.
    EXPECT_TRUE(JniHelper::callStaticVoidMethod(kFixture, "take", "(Ljava/lang/String;)V", "ok"));
    EXPECT_EQ(lastTaken(), "ok");
}

struct StringCase {
    const char* name;
    std::string utf8;
    const char* units;  // UTF-16 code units as Java sees them
};

class JniHelperStrings : public JniHelperTest, public ::testing::WithParamInterface<StringCase> {};

// The UTF-16 code units Java sees for a string made from `utf8`.
std::string unitsInJava(JNIEnv* env, const std::string& utf8) {
    JniLocalRef<jstring> text(env, JniHelper::newString(env, utf8));
    JniMethodInfo units;
    if (!text || !JniHelper::getStaticMethodInfo(units, kFixture, "units",
                                                 "(Ljava/lang/String;)Ljava/lang/String;")) {
        // A marker and not an empty string, because empty is the right answer for the "Empty" row.
        return "<no string or method>";
    }
    JniLocalRef<jstring> result(env, static_cast<jstring>(env->CallStaticObjectMethod(
                                         units.classID(), units.methodID, text.get())));
    if (env->ExceptionCheck())
        return "<exception>";
    return JniHelper::jstringToString(env, result.get());
}

// The UTF-8 the native side reads from a Java string of the given code units.
std::string utf8FromJava(JNIEnv* env, const std::string& units) {
    JniMethodInfo fromUnits;
    if (!JniHelper::getStaticMethodInfo(fromUnits, kFixture, "fromUnits",
                                        "(Ljava/lang/String;)Ljava/lang/String;")) {
        return "<no method>";
    }
    JniLocalRef<jstring> arg(env, JniHelper::newString(env, units));
    JniLocalRef<jstring> text(env, static_cast<jstring>(env->CallStaticObjectMethod(
                                       fromUnits.classID(), fromUnits.methodID, arg.get())));
    if (env->ExceptionCheck())
        return "<exception>";
    return JniHelper::jstringToString(env, text.get());
}

// Well-formed text crosses both ways unchanged.
TEST_P(JniHelperStrings, CrossesBothWays) {
    const StringCase& c = GetParam();
    // Each row is used in both directions, so `utf8` and `units` have to describe the same text
    // exactly.
    EXPECT_EQ(unitsInJava(env, c.utf8), c.units);
    EXPECT_EQ(utf8FromJava(env, c.units), c.utf8);
}

// "EmbeddedNul" passes the length 3, as the string would otherwise end at the zero byte.
// "Supplementary" is U+1F9B7: less 0x10000 it is 0xF9B7, whose upper bits 0x3E give D83E and whose
// lower ten bits 0x1B7 give DDB7.
INSTANTIATE_TEST_SUITE_P(
    Cases, JniHelperStrings,
    ::testing::Values(StringCase{"Empty", "", ""}, StringCase{"Ascii", "Ok", "004F 006B"},
                      StringCase{"EmbeddedNul", std::string("a\0b", 3), "0061 0000 0062"},
                      StringCase{"Accent", "\xC3\xA9", "00E9"},
                      StringCase{"Supplementary", "\xF0\x9F\xA6\xB7", "D83E DDB7"}),
    [](const auto& param) { return std::string(param.param.name); });

// Malformed UTF-8 from native code reaches Java with each bad sequence as U+FFFD.
class JniHelperMalformedUtf8 : public JniHelperStrings {};

// A suite of its own, because replacement works one way. "0061 FFFD 007A" turns back into the
// bytes of U+FFFD and not into the stray byte, so these rows would fail CrossesBothWays.
TEST_P(JniHelperMalformedUtf8, ReachesJavaAsReplacementCharacters) {
    EXPECT_EQ(unitsInJava(env, GetParam().utf8), GetParam().units);
}

// The number of replacements matters. In "ModifiedNul" neither byte can start a sequence, so each
// becomes one FFFD. In "Truncated" the two bytes are the valid beginning of a four-byte sequence,
// so together they become a single one.
INSTANTIATE_TEST_SUITE_P(
    Cases, JniHelperMalformedUtf8,
    ::testing::Values(StringCase{"StrayByte", "a\xFFz", "0061 FFFD 007A"},
                      // Java's own modified UTF-8 form of U+0000 is not standard UTF-8.
                      StringCase{"ModifiedNul", "\xC0\x80", "FFFD FFFD"},
                      StringCase{"Truncated", "a\xF0\x9F", "0061 FFFD"}),
    [](const auto& param) { return std::string(param.param.name); });

// An unpaired surrogate from Java reaches native code as U+FFFD.
class JniHelperMalformedUtf16 : public JniHelperStrings {};

TEST_P(JniHelperMalformedUtf16, ReachesNativeCodeAsReplacementCharacters) {
    EXPECT_EQ(utf8FromJava(env, GetParam().units), GetParam().utf8);
}

// The first literal is split because a hex escape takes every hex digit that follows, and the A
// would become part of it. In that row the unit after the lone high surrogate is an ordinary
// letter and has to survive.
INSTANTIATE_TEST_SUITE_P(Cases, JniHelperMalformedUtf16,
                         ::testing::Values(StringCase{"LoneHigh",
                                                      "\xEF\xBF\xBD"
                                                      "A",
                                                      "D83E 0041"},
                                           StringCase{"LoneLow", "A\xEF\xBF\xBD", "0041 DDB7"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(JniHelperTest, NullJavaStringReadsAsEmpty) {
    EXPECT_EQ(JniHelper::jstringToString(env, nullptr), "");
}

TEST_F(JniHelperTest, RepeatedCallsLeaveNoLocalReferences) {
    // Each leaked reference would pile up in this test's frame and make the checker warn
    // (TearDown asserts it stayed silent; the next test shows that it would speak).
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(
            JniHelper::callStaticVoidMethod(kFixture, "take", "(Ljava/lang/String;)V", "again"));
        ASSERT_TRUE(JniHelper::callStaticObjectMethod(
            kFixture, "echo", "(Ljava/lang/String;)Ljava/lang/String;", "again"));
        // The throwing call and the failed lookup below matter most here, since their early exits
        // could skip the release of a reference.
        ASSERT_FALSE(JniHelper::callStaticVoidMethod(kFixture, "fail", "()V"));
        // Declared inside the loop, so whatever the info holds is released in each round.
        JniMethodInfo info;
        ASSERT_TRUE(
            JniHelper::getStaticMethodInfo(info, kFixture, "take", "(Ljava/lang/String;)V"));
        ASSERT_FALSE(JniHelper::getStaticMethodInfo(info, kFixture, "nothing", "()V"));
        messageBox("text", "title");
    }
    // Read once after the loop, so it holds the dialog calls of all 100 rounds.
    const std::string calls = takeCalls();
    std::size_t boxes = 0;
    // Counts the recorded dialogs. The search resumes one character after each hit, so it moves on
    // and ends when no match is left.
    for (std::size_t at = calls.find("KilnHelper.showDialog(title, text)"); at != std::string::npos;
         at = calls.find("KilnHelper.showDialog(title, text)", at + 1)) {
        ++boxes;
    }
    EXPECT_EQ(boxes, 100u);
}

TEST_F(JniHelperTest, LeakedLocalReferencesAreDetected) {
    // The control for the test above. The checker lets a frame hold its capacity (16) plus a
    // margin of 32 references before it warns; one reference leaked in each of the 100 rounds
    // above is well past that. The references die with the frame in TearDown.
    for (int i = 0; i < 100; ++i)
        env->NewStringUTF("leak");
    // Taking the output also empties it, without which TearDown would fail this test for the very
    // warning it provokes.
    EXPECT_NE(test::TestJavaVm::instance().takeOutput().find("JNI local refs"), std::string::npos);
}

TEST_F(JniHelperTest, MessageBoxCallsTheEngineHelper) {
    messageBox("Some text", "A title");
    // messageBox takes the text first, while the Java method takes the title first, so the two
    // appear swapped here.
    EXPECT_EQ(takeCalls(), "[KilnHelper.showDialog(A title, Some text)]");
}

TEST_F(JniHelperTest, MessageBoxWithoutJavaIsLogged) {
    // With no VM to reach Java through, the message falls back to the log, so it is not lost.
    JniHelper::setJavaVM(nullptr);
    test::LogCapture log;
    messageBox("Some text", "A title");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "Message box: A title: Some text");
    // The empty list shows that nothing reached Java. It can still be read, because the test VM
    // object does not depend on the helper.
    EXPECT_EQ(takeCalls(), "[]");
}

}  // namespace
}  // namespace kiln
