#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/JniHelper.h"

namespace kiln {
namespace {

// Without a Java VM, a host's text call handler answers the engine's calls toward the Java
// side, with every argument as text; without a handler such calls are skipped (false).
TEST(JniTextCallTest, WithoutAVmTheHostsHandlerAnswersTheCall) {
    JniHelper::setJavaVM(nullptr);
    EXPECT_FALSE(JniHelper::callStaticVoidMethod("org/kiln/lib/KilnHelper", "showDialog",
                                                 "(Ljava/lang/String;Ljava/lang/String;)V", "a",
                                                 "b"));
    std::vector<std::string> seen;
    JniHelper::setTextCallHandler([&seen](const JniHelper::TextCall& call) {
        seen.push_back(std::string(call.className) + "." + std::string(call.methodName) + " " +
                       std::string(call.signature));
        seen.insert(seen.end(), call.args.begin(), call.args.end());
        return call.methodName == "known";
    });
    EXPECT_TRUE(JniHelper::callStaticVoidMethod("a/B", "known", "(Ljava/lang/String;IZ)V",
                                                std::string("text"), 7, true));
    EXPECT_FALSE(JniHelper::callStaticObjectMethod("a/B", "other", "()La/B;"));
    JniHelper::setTextCallHandler(nullptr);
    EXPECT_FALSE(JniHelper::callStaticVoidMethod("a/B", "known", "()V"));
    EXPECT_EQ(seen, (std::vector<std::string>{"a/B.known (Ljava/lang/String;IZ)V", "text", "7",
                                              "true", "a/B.other ()La/B;"}));
}

}  // namespace
}  // namespace kiln
