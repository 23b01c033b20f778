/*
 * Lets the Java side call into the game. Each exported function asks kiln::isNativeReady first and
 * returns with no effect when the answer is no, then hands over to the matching AndroidJNI
 * operation. The two ad operations write the same settings flag, one setting it and the other
 * clearing it. The scaling path turns the Java string into a std::string, parses it by hand and
 * leaves the result in the global ScalePixels before demoClass applies the fit.
 */
#include "AndroidJNI.h"

#include <jni.h>

#include <climits>
#include <string>

#include "Globals.h"
#include "base/Log.h"
#include "demoClass.h"
#include "platform/JniHelper.h"
#include "platform/MessageBox.h"
#include "platform/NativeReadiness.h"
#include "storage/UserDefault.h"

void AndroidJNI::isAdColonyAdAvailable() {
    kiln::messageBox("AdColony ad Available", "AdColony ad Available");
    kiln::UserDefault* settings = kiln::UserDefault::getInstance();
    settings->setBoolForKey("isAdColonyAdAvailable", true);
    settings->flush();
}

void AndroidJNI::AdColonyVideoShown() {
    kiln::messageBox("AdColony Video Compelte", "AdColony Video Compelte");
    kiln::UserDefault* settings = kiln::UserDefault::getInstance();
    settings->setBoolForKey("isAdColonyAdAvailable", false);
    settings->flush();
}

void AndroidJNI::saveShareCallback() {
    kiln::logInfo("Sharing Done");
}

void AndroidJNI::ScaleMyView(std::string_view text) {
    bool number = false;
    // The result alone can't tell "0" from "abc", since both give 0; the flag does.
    const int percentage = readPercentage(text, &number);
    // Text without digits ("", "abc", "nan") is no percentage at all: it used to squeeze
    // the scene to a hundredth of its height.
    if (!number) {
        kiln::logWarn("ScaleMyView: \"%s\" is not a number; ignored", kiln::excerpt(text).c_str());
        return;
    }
    // The call below takes no argument, so the new value has to be in the global before it runs.
    ScalePixels = static_cast<float>(percentage);
    demoClass::ScaleMyView_Global();
    kiln::logInfo("%d View Scale", percentage);
}

// Reading stops at the first character that is no digit, and the rest is ignored: " -12px" gives
// -12.
int AndroidJNI::readPercentage(std::string_view text, bool* hasDigits) {
    std::size_t i = 0;
    auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    };
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate toward the sign so INT_MIN is reachable, and stop at the limit.
    long long value = 0;
    // Decided after white space and sign are skipped, so "-" and "+x" report false while "-0"
    // reports true.
    if (hasDigits)
        *hasDigits = i < text.size() && text[i] >= '0' && text[i] <= '9';
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        value = value * 10 + (negative ? -digit : digit);
        // Testing after each digit keeps value within about ten times the int range, so long long
        // can't overflow however long the text is. "2147483648" returns INT_MAX at its last digit.
        if (value > INT_MAX)
            return INT_MAX;
        if (value < INT_MIN)
            return INT_MIN;
    }
    return static_cast<int>(value);
}

extern "C" {

// Java finds the function by this exported name, which spells package, class and method; renaming
// one side alone breaks the link.
JNIEXPORT void JNICALL Java_com_tuvrina_app_AndroidJNI_isAdColonyAdAvailable(JNIEnv*, jclass) {
    if (!kiln::isNativeReady("isAdColonyAdAvailable"))
        return;
    AndroidJNI::isAdColonyAdAvailable();
}

JNIEXPORT void JNICALL Java_com_tuvrina_app_AndroidJNI_AdColonyVideoShown(JNIEnv*, jclass) {
    if (!kiln::isNativeReady("AdColonyVideoShown"))
        return;
    AndroidJNI::AdColonyVideoShown();
}

JNIEXPORT void JNICALL Java_com_tuvrina_app_AndroidJNI_saveShareCallback(JNIEnv*, jclass) {
    if (!kiln::isNativeReady("saveShareCallback"))
        return;
    AndroidJNI::saveShareCallback();
}

JNIEXPORT void JNICALL Java_com_tuvrina_app_AndroidJNI_ScaleMyView(JNIEnv* env, jclass,
                                                                   jstring text) {
    if (!kiln::isNativeReady("ScaleMyView"))
        return;
    // A null string reads like an empty one: no digits, so 0.
    const std::string characters = kiln::JniHelper::jstringToString(env, text);
    AndroidJNI::ScaleMyView(characters);
}

}  // extern "C"
