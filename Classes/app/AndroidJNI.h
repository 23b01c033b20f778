#pragma once

#include <string_view>

// The natives of the Java bridge class AndroidJNI (com.tuvrina.app.AndroidJNI), exported
// under the JNI naming rule. The exported functions check that native init has run, then
// call these operations; tests call them directly.
class AndroidJNI {
public:
    AndroidJNI() = delete;

    // Message box "AdColony ad Available"; "isAdColonyAdAvailable" = true, flushed.
    static void isAdColonyAdAvailable();
    // Message box "AdColony Video Compelte"; "isAdColonyAdAvailable" = false, flushed.
    static void AdColonyVideoShown();
    // Log line "Sharing Done".
    static void saveShareCallback();
    // Reads `text` as a percentage, stores it in ScalePixels, applies the global screen fit
    // and logs "<percentage> View Scale". Text without digits changes nothing and logs one
    // warning.
    static void ScaleMyView(std::string_view text);

    // A decimal integer as the C library's atoi reads it (leading white space, an optional
    // sign, then digits; no digits give 0), except that values beyond the range of int
    // saturate at INT_MIN or INT_MAX instead of being undefined. `hasDigits`, when given, is
    // set to whether any digit was read.
    static int readPercentage(std::string_view text, bool* hasDigits = nullptr);
};
