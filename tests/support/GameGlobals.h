#pragma once

// The game's globals back at the values they have when the library is loaded, for fixtures
// that run game code (before and after each test, so that no test sees another's choices).

#include "Globals.h"

namespace kiln::test {

inline void resetGameGlobals() {
    music = 1;
    ScalePixels = 100.0f;
    choose_char = 0;
    Bandaid_Color_Tag = 0;
    bandaidSelectionCheck = false;
}

}  // namespace kiln::test
