#pragma once

namespace kiln {

// The engine's own Java classes, in JNI form. The app's Java side provides them; their
// natives are exported under these names (package org.kiln.lib).
//
// KilnActivity: the base class of the app's activity (static showInterstitialAd()V).
// KilnRenderer: the GL surface's renderer, the caller of every frame and input native.
// KilnHelper: static services the engine asks of the Java side (showDialog).
inline constexpr const char* kJavaActivityClass = "org/kiln/lib/KilnActivity";
inline constexpr const char* kJavaRendererClass = "org/kiln/lib/KilnRenderer";
inline constexpr const char* kJavaHelperClass = "org/kiln/lib/KilnHelper";

// Every engine class the library caches at load.
inline constexpr const char* kEngineJavaClasses[] = {kJavaActivityClass, kJavaRendererClass,
                                                     kJavaHelperClass};

}  // namespace kiln
