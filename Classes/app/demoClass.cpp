#include "demoClass.h"

#include <cmath>

#include "Globals.h"
#include "actions/Scale.h"
#include "base/Log.h"
#include "director/Director.h"
#include "platform/EngineJavaClasses.h"
#include "platform/JniHelper.h"
#include "scene/Scene.h"
#include "storage/UserDefault.h"

using kiln::JniHelper;

namespace {

void callActivity(const char* method) {
    JniHelper::callStaticObjectMethod(demoClass::kActivityClass, method,
                                      demoClass::kReturnsActivity);
}

}  // namespace

void demoClass::QELPromotion_ShowMoreButton() {
    callActivity("showMore");
}

void demoClass::QELPromotion_HideMoreButton() {
    callActivity("hideMore");
}

void demoClass::QELPromotion_ShowHomeScreenPopup(bool flag) {
    callActivity(flag ? "mainScreenTrue" : "mainScreenFalse");
}

void demoClass::ShowFullScreenAd() {
    JniHelper::callStaticVoidMethod(kiln::kJavaActivityClass, "showInterstitialAd", "()V");
}

void demoClass::Open_Share_Sheet() {
    JniHelper::callStaticVoidMethod(kAndroidJNIClass, "SaveImageAndroidJNI",
                                    "(Ljava/lang/String;)V", kShareImageName);
}

void demoClass::callActivityGetInstance() {
    callActivity("getInstance");
}

void demoClass::ScaleMyView_Global() {
    kiln::Scene* scene =
        kiln::Director::hasInstance() ? kiln::Director::getInstance()->getRunningScene() : nullptr;
    if (!scene) {
        kiln::logWarn("ScaleMyView_Global: no running scene");
        return;
    }
    kiln::UserDefault* settings = kiln::UserDefault::getInstance();
    // Worked out in double and rounded once, so that 90 % gives the float nearest 0.91.
    const double s = static_cast<double>(ScalePixels) / 100.0;
    const bool bannerAtBottom = settings->getBoolForKey("Ad_Gravity_Bottom");
    const double exact = bannerAtBottom ? s + 0.01 : std::fabs(-s - 0.01);
    const auto factor = static_cast<float>(exact);
    // A banner takes a strip of the screen: a factor below kMinFitScale would squash the
    // scene (0 or less leaves nothing, or the scene upside down), one above kMaxFitScale (what
    // 100 % gives) would stretch it past the screen. Such a value is not applied.
    if (!(exact >= kMinFitScale - 1e-9 && exact <= kMaxFitScale + 1e-9)) {
        kiln::logWarn(
            "ScaleMyView_Global: %g %% gives a vertical scale of %g, outside %g to %g; ignored",
            static_cast<double>(ScalePixels), static_cast<double>(factor), kMinFitScale,
            kMaxFitScale);
        return;
    }
    if (bannerAtBottom) {
        // Banner at the bottom: keep the top edge in place.
        scene->setAnchorPoint(kiln::Vec2(0.5f, 1.0f));
    } else {
        // Banner at the top: keep the bottom edge in place.
        kiln::logInfo("Scale :e %f", static_cast<double>(ScalePixels));
        scene->setAnchorPoint(kiln::Vec2(0.5f, 0.0f));
    }
    kiln::logInfo("Scale : %f", static_cast<double>(factor));
    if (factor == scene->getScaleY())
        return;
    scene->runAction(kiln::ScaleTo::create(0.5f, 1.0f, factor));
    settings->setFloatForKey("Scale_Ratio", factor);
    settings->flush();
    kiln::logInfo("Scale : %f", static_cast<double>(settings->getFloatForKey("Scale_Ratio")));
}
