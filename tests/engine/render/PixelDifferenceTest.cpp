// The drawing tests' pixel comparison: a read-back that failed never passes for a match.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "storage/Image.h"
#include "support/PixelDifference.h"

namespace kiln::test {
namespace {

TEST(PixelDifferenceTest, MeasuresTheWorstChannelAndFailsLoudlyOnAnEmptyOrMismatchedImage) {
    Image a(2, 2), b(2, 2);
    a.setPixelRGBA(1, 1, 0x10203040u);
    b.setPixelRGBA(1, 1, 0x10203047u);
    EXPECT_EQ(worstDifference(a, a), 0);
    EXPECT_EQ(worstDifference(a, b), 7);
    int worst = 0;
    EXPECT_NONFATAL_FAILURE(worst = worstDifference(Image(), Image()), "empty or mismatched");
    EXPECT_EQ(worst, 256);
    EXPECT_NONFATAL_FAILURE(worst = worstDifference(a, Image()), "empty or mismatched");
    EXPECT_EQ(worst, 256);
    // As many bytes, another shape.
    EXPECT_NONFATAL_FAILURE(worst = worstDifference(Image(4, 1), Image(1, 4)),
                            "empty or mismatched");
    EXPECT_EQ(worst, 256);
}

}  // namespace
}  // namespace kiln::test
