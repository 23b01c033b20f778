/*
 * Covers the reference-counted string: replacing its text, and building it printf-style at lengths
 * from zero to several thousand characters.
 */
#include "base/String.h"

#include <gtest/gtest.h>

#include <string>

#include "base/AutoreleasePool.h"
#include "base/RefPtr.h"

namespace kiln {
namespace {

TEST(String, HoldsAndReplacesText) {
    RefPtr<String> text{String::create("Char1_Face.png")};
    EXPECT_STREQ(text->getCString(), "Char1_Face.png");
    text->setString("other");
    EXPECT_STREQ(text->getCString(), "other");
    EXPECT_EQ(text->length(), 5u);
    AutoreleasePool::instance().drain();
    // The pool's reference is gone, which leaves the one held by text.
    EXPECT_EQ(text->referenceCount(), 1u);
}

TEST(String, FormatsPrintfStyleAtAnyLength) {
    EXPECT_STREQ(String::createWithFormat("Char%d_EyeAnim%d.png", 3, 1)->getCString(),
                 "Char3_EyeAnim1.png");
    // An empty result must still be a valid string and not null.
    EXPECT_STREQ(String::createWithFormat("%s", "")->getCString(), "");
    // Longer than any fixed buffer a formatter might start with.
    const std::string longPart(5000, 'x');
    String* big = String::createWithFormat("<%s|%05d>", longPart.c_str(), 42);
    // %05d pads 42 with zeros to five digits.
    EXPECT_EQ(big->getString(), "<" + longPart + "|00042>");
    AutoreleasePool::instance().drain();
}

}  // namespace
}  // namespace kiln
