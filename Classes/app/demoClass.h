#pragma once

// The native-to-Java calls of the game (cross-promotion, full-screen advertisement, share
// sheet) and the global screen fit. Every call is skipped silently when its Java class or
// method cannot be found; none reports anything back.
class demoClass {
public:
    demoClass() = delete;

    // The app's main activity class and the bridge class, in JNI form.
    static constexpr const char* kActivityClass = "com/tuvrina/app/TuvrinaActivity";
    static constexpr const char* kAndroidJNIClass = "com/tuvrina/app/AndroidJNI";
    // Signature of the activity's static methods that return the activity.
    static constexpr const char* kReturnsActivity = "()Lcom/tuvrina/app/TuvrinaActivity;";
    // The file the share sheet is given (written to the writable folder by the title scene).
    static constexpr const char* kShareImageName = "Image_Save.png";

    // static showMore() on the activity class; the returned activity is dropped.
    static void QELPromotion_ShowMoreButton();
    // static hideMore() on the activity class.
    static void QELPromotion_HideMoreButton();
    // static mainScreenTrue() when `flag` is true, else mainScreenFalse().
    static void QELPromotion_ShowHomeScreenPopup(bool flag);
    // static showInterstitialAd()V on the engine's activity base class.
    static void ShowFullScreenAd();
    // static SaveImageAndroidJNI(String) on AndroidJNI with "Image_Save.png".
    static void Open_Share_Sheet();
    // The Back key of the splash and title scenes: static getInstance() on the activity
    // class; the result is dropped.
    static void callActivityGetInstance();

    // Squeezes the running scene vertically to ScalePixels percent (plus 0.01), anchored at
    // the edge away from the advertising banner ("Ad_Gravity_Bottom"), in a 0.5 s scale-to,
    // and remembers the factor as "Scale_Ratio". Nothing happens when the scene already has
    // that vertical scale, when no scene is running, or when the factor lies outside
    // kMinFitScale to kMaxFitScale.
    static void ScaleMyView_Global();
    // The vertical scales a banner can ask for: from half the screen's height left to the
    // scene up to what 100 % gives. A factor outside them is not applied (one warning).
    static constexpr double kMinFitScale = 0.5;
    static constexpr double kMaxFitScale = 1.01;
};
