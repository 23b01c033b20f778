#pragma once

namespace kiln {

// Whether the Java side's natives may run: true once native init has given the director its
// GL view. Before that, natives do nothing; the first early call of each `entry` writes one
// line ("<entry> called before nativeInit; ignored") and later ones are silent.
bool isNativeReady(const char* entry);

}  // namespace kiln
