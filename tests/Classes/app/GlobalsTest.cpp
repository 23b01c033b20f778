#include "Globals.h"

#include <gtest/gtest.h>

namespace {

// Read before any test runs. The globals are constant-initialised, so they hold their load
// values before any dynamic initialiser (this one included) runs.
struct AtLoad {
    int music = ::music;
    float scalePixels = ::ScalePixels;
    int chooseChar = ::choose_char;
    int bandaidColorTag = ::Bandaid_Color_Tag;
    bool bandaidSelectionCheck = ::bandaidSelectionCheck;
};
const AtLoad g_atLoad;

TEST(Globals, HoldTheirLoadValues) {
    EXPECT_EQ(g_atLoad.music, 1) << "every launch starts with sound on";
    EXPECT_EQ(g_atLoad.scalePixels, 100.0f);
    EXPECT_EQ(g_atLoad.chooseChar, 0);
    EXPECT_EQ(g_atLoad.bandaidColorTag, 0);
    EXPECT_FALSE(g_atLoad.bandaidSelectionCheck);
}

}  // namespace
