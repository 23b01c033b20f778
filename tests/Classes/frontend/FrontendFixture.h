#pragma once

// The front-end scene tests' fixture: the shared scene fixture (recording audio, the globals at
// their load values) with the in-process Java stand-in for the bridge calls, and the Java
// classes the front end calls into. Tests that need real image sizes skip without the pack.

#include <gtest/gtest.h>

#include "support/FakeJava.h"
#include "support/SceneFixture.h"

namespace frontend_test {

using kiln::test::FakeJava;
using kiln::test::JavaCall;

inline constexpr const char* kActivity = "com/tuvrina/app/TuvrinaActivity";
inline constexpr const char* kEngineActivity = "org/kiln/lib/KilnActivity";
inline constexpr const char* kBridge = "com/tuvrina/app/AndroidJNI";
inline constexpr const char* kAnalytics = "com/tuvrina/app/AnalyticsBridge";
inline constexpr const char* kReturnsActivity = "()Lcom/tuvrina/app/TuvrinaActivity;";

class FrontendFixture : public kiln::test::SceneFixture {
protected:
    FrontendFixture() : SceneFixture({}, {}, JavaSide::Fake) {}

    // The asset pack the scenes load from. Tests that need real image sizes skip without it.
    static bool haveAssets() { return packHas("main_bg.png"); }
};

}  // namespace frontend_test
