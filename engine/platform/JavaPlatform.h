#pragma once

namespace kiln {

// Takes the platform settings the engine needs from its Java helper (KilnHelper), once the
// Java VM is known:
// - the writable folder: static getWritablePath()Ljava/lang/String; (the app's files
//   folder on Android). Missing or empty keeps the engine's default.
// - on Android, the app's packaged assets: static
//   getAssetManager()Landroid/content/res/AssetManager;, read through the NDK's asset
//   manager for files that are not on the file system.
void applyJavaPlatformSettings();

}  // namespace kiln
