#pragma once

// The pixel comparison of the drawing tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "storage/Image.h"

namespace kiln::test {

// The largest difference in any channel of two images of one size. An empty image or images
// of different sizes are a failed read, not a match: that fails the test where it is asked,
// and gives 256, more than any two pixels can differ by.
inline int worstDifference(const Image& a, const Image& b) {
    if (a.empty() || b.empty() || a.width() != b.width() || a.height() != b.height()) {
        ADD_FAILURE() << "images to compare are " << a.width() << " x " << a.height() << " and "
                      << b.width() << " x " << b.height()
                      << ": an empty or mismatched read-back matches nothing";
        return 256;
    }
    int worst = 0;
    for (std::size_t i = 0; i < a.byteSize(); ++i)
        worst = std::max(worst, std::abs(int{a.data()[i]} - int{b.data()[i]}));
    return worst;
}

}  // namespace kiln::test
