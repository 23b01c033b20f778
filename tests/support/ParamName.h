#pragma once

// Readable names for the cases of parameterised tests, made from how a case prints itself
// (its PrintTo, or gtest's printing of numbers and containers): "bottle 3" gives "bottle_3",
// "release at x 620, back in 0.75 s" gives "release_at_x_620_back_in_0_75_s", -190 gives
// "minus190".
//
//   INSTANTIATE_TEST_SUITE_P(Bottles, FeedingPourTest, ::testing::Values(...),
//                            kiln::test::PrintedName());

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace kiln::test {

// `text` as a test name: letters and digits kept, a minus before a digit spelled "minus",
// every other run of characters one underscore, none at either end ("case" when nothing is
// left).
inline std::string testNameOf(const std::string& text) {
    std::string name;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isalnum(c)) {
            name += static_cast<char>(c);
        } else if (c == '-' && i + 1 < text.size() &&
                   std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
            name += name.empty() || name.back() == '_' ? "minus" : "_minus";
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name.empty() ? "case" : name;
}

// The name generator: the case as it prints, made a test name.
struct PrintedName {
    template <class T>
    std::string operator()(const ::testing::TestParamInfo<T>& info) const {
        return testNameOf(::testing::PrintToString(info.param));
    }
};

}  // namespace kiln::test
