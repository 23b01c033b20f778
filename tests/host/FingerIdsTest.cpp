#include "FingerIds.h"

#include <gtest/gtest.h>

namespace tuvrina::host {
namespace {

// Fingers take the smallest id after the mouse's that no finger down holds, keep it until
// they leave, and phases of fingers that are not down are refused.
TEST(FingerIdsTest, FingersTakeTheSmallestFreeIdAfterTheMouse) {
    FingerIds ids;
    const FingerIds::Key a{0, 101}, b{0, 7}, c{1, 101}, d{0, 55};
    EXPECT_EQ(ids.down(a), 1);
    EXPECT_EQ(ids.down(b), 2);
    EXPECT_EQ(ids.down(c), 3) << "the same finger number on another device is another finger";
    EXPECT_EQ(ids.down(b), -1) << "already down";
    EXPECT_EQ(ids.find(b), 2);
    EXPECT_EQ(ids.release(a), 1);
    EXPECT_EQ(ids.find(a), -1);
    EXPECT_EQ(ids.release(a), -1) << "not down any more";
    EXPECT_EQ(ids.down(d), 1) << "the freed id is the smallest free one";
    EXPECT_EQ(ids.down(a), 4);
    EXPECT_EQ(ids.release(b), 2);
    EXPECT_EQ(ids.release(c), 3);
    EXPECT_EQ(ids.down(c), 2);
    EXPECT_NE(ids.find(d), FingerIds::kMouse);
}

}  // namespace
}  // namespace tuvrina::host
