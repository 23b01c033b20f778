/*
 * Checks how parseScript reads a player script: text goes in, and either a Script with a frame
 * size and a list of commands comes out, or a ScriptError with a line and a message. Accepted
 * scripts are compared field by field, as kind, source line, numbers, text and optional argument.
 * Refused ones sit in a table of BadScript values that one parameterised test runs through,
 * looking for a part of the message instead of the whole wording. Limits are tested from both
 * sides: the largest accepted values have a test of their own, and values beyond them are in the
 * table.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "Script.h"
#include "support/ParamName.h"

namespace tuvrina::player {
namespace {

using Kind = ScriptCommand::Kind;

TEST(ScriptTest, ReadsEveryCommandWithItsArguments) {
    const char* text =
        "# a comment line\n"
        "size 480 640   # the frame\n"
        "\n"
        "seed 7\n"
        "wait 1.5\n"
        "tap 398 236\n"
        "down 1 2\n"
        "move 3.5 -4\n"
        "up 5 6\n"
        "drag 10 20 30 40 0.5\n"
        "back\n"
        "background\n"
        "foreground\n"
        "java ScaleMyView 90\n"
        "java isAdColonyAdAvailable\n"
        "java AdColonyVideoShown\n"
        "java saveShareCallback\n"
        "shot sub/one.png\n"
        "dump\n"
        "\texpect-scene   HelloWorld\r\n"
        "dump  black*.png\tbrush_?ubble.png\n";
    Script script;
    ScriptError error;
    ASSERT_TRUE(parseScript(text, script, error)) << error.line << ": " << error.message;
    // `size` shows up only here, as the frame's width and height; it adds no entry to the
    // commands, so the expected list starts with `seed`.
    EXPECT_EQ(script.width, 480);
    EXPECT_EQ(script.height, 640);

    struct Expected {
        Kind kind;
        int line;
        std::vector<double> numbers;
        std::string text;
        // Kept apart from an empty string, so that a native called without an argument differs
        // from one that was given one.
        std::optional<std::string> argument;
    };
    // The two `dump` entries differ in their text: empty without patterns, and with patterns the
    // words joined by one space, whatever blanks stood between them in the script.
    const std::vector<Expected> expected = {
        {Kind::Seed, 4, {7}, "", {}},
        {Kind::Wait, 5, {1.5}, "", {}},
        {Kind::Tap, 6, {398, 236}, "", {}},
        {Kind::Down, 7, {1, 2}, "", {}},
        {Kind::Move, 8, {3.5, -4}, "", {}},
        {Kind::Up, 9, {5, 6}, "", {}},
        {Kind::Drag, 10, {10, 20, 30, 40, 0.5}, "", {}},
        {Kind::Back, 11, {}, "", {}},
        {Kind::Background, 12, {}, "", {}},
        {Kind::Foreground, 13, {}, "", {}},
        {Kind::Java, 14, {}, "ScaleMyView", std::string("90")},
        {Kind::Java, 15, {}, "isAdColonyAdAvailable", {}},
        {Kind::Java, 16, {}, "AdColonyVideoShown", {}},
        {Kind::Java, 17, {}, "saveShareCallback", {}},
        {Kind::Shot, 18, {}, "sub/one.png", {}},
        {Kind::Dump, 19, {}, "", {}},
        {Kind::ExpectScene, 20, {}, "HelloWorld", {}},
        {Kind::Dump, 21, {}, "black*.png brush_?ubble.png", {}},
    };
    // ASSERT rather than EXPECT, because the loop indexes both lists by the same i and would read
    // past the end of a shorter command list.
    ASSERT_EQ(script.commands.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ScriptCommand& c = script.commands[i];
        // Adds the expected command's name to a failure, which would otherwise show only the
        // compared values and not the entry they belong to.
        SCOPED_TRACE(commandName(expected[i].kind));
        EXPECT_EQ(c.kind, expected[i].kind);
        EXPECT_EQ(c.line, expected[i].line);
        // Exact comparison of doubles holds here because the fractions used, 0.5, 1.5 and 3.5,
        // have exact binary forms.
        EXPECT_EQ(c.numbers, expected[i].numbers);
        EXPECT_EQ(c.text, expected[i].text);
        EXPECT_EQ(c.argument, expected[i].argument);
    }
}

TEST(ScriptTest, WithoutSizeTheFrameIsTheDesignSize) {
    Script script;
    ScriptError error;
    ASSERT_TRUE(parseScript("wait 1", script, error));
    EXPECT_EQ(script.width, 768);
    EXPECT_EQ(script.height, 1024);
    // The script still holds the `wait` of the first parse, so an empty list here shows that a
    // successful parse replaces old commands instead of adding to them.
    ASSERT_TRUE(parseScript("", script, error));
    EXPECT_TRUE(script.commands.empty());
}

// Each faulty script names the first faulty line and says what is wrong with it.
struct BadScript {
    // Also the source of the test's name, so two cases may not share the same text.
    const char* text;
    int line;
    // Any substring of the message will do, so a case can pin down just the words that matter to
    // it.
    const char* messagePart;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadScript; without it a failing case would be printed as raw bytes.
void PrintTo(const BadScript& bad, std::ostream* out) {
    *out << "line " << bad.line << ": " << bad.messagePart;
}

class ScriptErrorTest : public ::testing::TestWithParam<BadScript> {};

TEST_P(ScriptErrorTest, NamesTheLine) {
    Script script;
    // Three commands beforehand make a partial write visible: "wait 1\njump 3 4\n" has one good
    // line before the faulty one, so clearing or appending early would leave a count other than 3.
    script.commands.resize(3);  // left untouched on failure
    ScriptError error;
    EXPECT_FALSE(parseScript(GetParam().text, script, error));
    EXPECT_EQ(error.line, GetParam().line);
    EXPECT_NE(error.message.find(GetParam().messagePart), std::string::npos) << error.message;
    EXPECT_EQ(script.commands.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptErrorTest,
    ::testing::Values(BadScript{"wait 1\njump 3 4\n", 2, "unknown command 'jump'"},
                      BadScript{"# c\n\nTap 1 2\n", 3, "unknown command 'Tap'"},
                      BadScript{"tap 1\n", 1, "'tap' takes 2 numbers, got 1"},
                      BadScript{"tap 1 2 3\n", 1, "takes 2 numbers"},
                      BadScript{"wait\n", 1, "'wait' takes 1 number, got 0"},
                      BadScript{"wait soon\n", 1, "'soon' is not a number"},
                      BadScript{"wait 1s\n", 1, "'1s' is not a number"},
                      BadScript{"wait nan\n", 1, "is not a number"},
                      BadScript{"wait inf\n", 1, "is not a number"},
                      BadScript{"wait 1e999\n", 1, "is not a number"},
                      BadScript{"wait -1\n", 1, "cannot be negative"},
                      BadScript{"drag 0 0 1 1 -0.5\n", 1, "cannot be negative"},
                      BadScript{"drag 0 0 1 1\n", 1, "takes 5 numbers"},
                      BadScript{"seed -3\n", 1, "'seed' takes a whole number"},
                      BadScript{"seed 1.5\n", 1, "'seed' takes a whole number"},
                      BadScript{"wait 1\nsize 100 100\n", 2, "'size' must be the first command"},
                      BadScript{"size 0 100\n", 1, "from 1 to 8192"},
                      BadScript{"size 100.5 100\n", 1, "whole numbers"},
                      BadScript{"size 100 100000\n", 1, "from 1 to 8192"},
                      BadScript{"back now\n", 1, "'back' takes no argument"},
                      BadScript{"shot\n", 1, "'shot' takes one file name"},
                      BadScript{"shot a.png b.png\n", 1, "'shot' takes one file name"},
                      BadScript{"shot /tmp/x.png\n", 1, "inside the shots folder"},
                      BadScript{"shot ../x.png\n", 1, "inside the shots folder"},
                      BadScript{"shot a/../../x.png\n", 1, "inside the shots folder"},
                      BadScript{"shot dir/\n", 1, "inside the shots folder"},
                      BadScript{"expect-scene\n", 1, "'expect-scene' takes one class name"},
                      BadScript{"java\n", 1, "'java' takes a native's name"},
                      BadScript{"java ShowAd\n", 1, "unknown native 'ShowAd'"},
                      BadScript{"java ScaleMyView\n", 1, "needs an argument"},
                      BadScript{"java saveShareCallback 1\n", 1, "takes no argument"},
                      BadScript{"java ScaleMyView 1 2\n", 1, "at most one argument"},
                      BadScript{"down 1 2 3 4\n", 1, "a finger id first"},
                      BadScript{"up 1\n", 1, "'up' takes 2 numbers"},
                      BadScript{"move 10 1 2\n", 1, "finger id '10' is not a whole number"},
                      BadScript{"down 1.5 1 2\n", 1, "finger id '1.5'"},
                      BadScript{"down -1 1 2\n", 1, "finger id '-1'"},
                      BadScript{"start-scene\n", 1, "takes a scene's class name"},
                      BadScript{"start-scene Nowhere\n", 1, "unknown scene 'Nowhere'"},
                      BadScript{"start-scene Teeth_View 0\n", 1, "patient '0' is not one of 1"},
                      BadScript{"start-scene Teeth_View 5\n", 1, "patient '5'"},
                      BadScript{"start-scene Teeth_View 2.5\n", 1, "patient '2.5'"},
                      BadScript{"start-scene Teeth_View 1 2\n", 1, "at most a patient"},
                      // Durations above ten minutes: they used to wrap through an int of
                      // frames (1e9) or to run for hours (3e7).
                      BadScript{"wait 1\nwait 600.01\n", 2,
                                "'wait': the time 600.01 is longer than the limit of 600 seconds"},
                      BadScript{"wait 3e7\n", 1, "longer than the limit of 600 seconds"},
                      BadScript{"wait 1e9\n", 1, "longer than the limit"},
                      BadScript{"wait 1e300\n", 1, "longer than the limit"},
                      BadScript{"drag 0 0 1 1 1e9\n", 1, "'drag': the time 1e9 is longer"},
                      // Coordinates beyond a million points (1e39 would not fit a float).
                      BadScript{"tap 1000000.5 2\n", 1,
                                "'tap': the coordinate 1000000.5 is beyond"},
                      BadScript{"tap 1 -1e39\n", 1, "the coordinate -1e39 is beyond 1000000"},
                      BadScript{"down 2 1 3e38\n", 1, "the coordinate 3e38"},
                      BadScript{"move 1e300 1\n", 1, "the coordinate 1e300"},
                      BadScript{"drag 0 0 1 2e6 1\n", 1, "the coordinate 2e6"}),
    [](const ::testing::TestParamInfo<BadScript>& param) {
        // GoogleTest demands unique parameter names made of letters, digits and underscores, so
        // the script text cannot be used as it is.
        return kiln::test::testNameOf(param.param.text);
    });

// The limits themselves are accepted.
TEST(ScriptTest, DurationsAndCoordinatesUpToTheLimitsAreRead) {
    // The accepted side of the limits: 600 seconds passes where the table refuses 600.01, and
    // 1000000 passes in either sign where 1000000.5 is refused. Writing it as 1e6 must work as
    // well.
    Script script;
    ScriptError error;
    ASSERT_TRUE(
        parseScript("wait 600\ndrag -1000000 0 1000000 1e6 600\ntap -1e6 1e6\n", script, error))
        << error.message;
    ASSERT_EQ(script.commands.size(), 3u);
    EXPECT_EQ(script.commands[0].numbers, std::vector<double>{600.0});
    // The duration is the last of the five numbers of `drag`, after the two points.
    EXPECT_EQ(script.commands[1].numbers.back(), 600.0);
}

// A word is quoted in part: a word of 10 MB does not make a 10 MB message.
TEST(ScriptTest, LongWordsAreCutInMessages) {
    const std::string huge(10'000'000, '7');
    // The long word is placed as a number, a command, a scene and a native, since each position
    // leads to a different complaint that quotes it.
    for (const std::string& text :
         {"wait " + huge + "x\n", huge + "\n", "start-scene " + huge + "\n", "tap 1 " + huge + "\n",
          "java " + huge + "\n"}) {
        Script script;
        ScriptError error;
        EXPECT_FALSE(parseScript(text, script, error));
        EXPECT_EQ(error.line, 1);
        // The failure output is cut as well, so that a broken limit does not print 10 MB into the
        // test log.
        EXPECT_LT(error.message.size(), 200u) << error.message.substr(0, 300);
        // One pattern fits both word lengths: with its trailing x the first word has 10000001
        // characters, the others 10000000, and both figures begin with 1000000.
        EXPECT_NE(error.message.find("... (1000000"), std::string::npos) << error.message;
    }
}

// `down`, `move` and `up` take an optional finger id first; finger 0 when it is left out.
TEST(ScriptTest, TouchPhasesTakeAnOptionalFingerId) {
    Script script;
    ScriptError error;
    ASSERT_TRUE(
        parseScript("down 1 300 400\nmove 2 3.5 -4\nup 9 5 6\ndown 300 400\n", script, error))
        << error.message;
    ASSERT_EQ(script.commands.size(), 4u);
    // The last entry belongs to "down 300 400", where two numbers mean a point alone and the
    // finger falls back to 0.
    const int fingers[] = {1, 2, 9, 0};
    const double xs[] = {300, 3.5, 5, 300};
    for (std::size_t i = 0; i < 4; ++i) {
        const ScriptCommand& c = script.commands[i];
        EXPECT_EQ(fingerOf(c), fingers[i]);
        // The x is looked up through pointIndexOf and not at a fixed index, because a finger id
        // may or may not come before the point.
        EXPECT_EQ(c.numbers[pointIndexOf(c)], xs[i]);
    }
}

// The patient arrives as the only entry in numbers; when it is left out the list stays empty and
// no default is filled in.
TEST(ScriptTest, StartSceneNamesASceneAndMaybeAPatient) {
    Script script;
    ScriptError error;
    ASSERT_TRUE(parseScript("start-scene Tongue_View 3\nstart-scene HelloWorld\n", script, error))
        << error.message;
    ASSERT_EQ(script.commands.size(), 2u);
    EXPECT_EQ(script.commands[0].kind, Kind::StartScene);
    EXPECT_EQ(script.commands[0].text, "Tongue_View");
    EXPECT_EQ(script.commands[0].numbers, std::vector<double>{3});
    EXPECT_EQ(script.commands[1].text, "HelloWorld");
    EXPECT_TRUE(script.commands[1].numbers.empty());
    // Every scene of the list is taken.
    for (const char* scene : kStartScenes)
        EXPECT_TRUE(parseScript(std::string("start-scene ") + scene + " 4\n", script, error))
            << scene;
}

TEST(ScriptTest, NulByteInsideALineIsRefused) {
    // The length must be given: 7 characters for the first line and 8 for the second, NUL
    // included. Built from the literal alone, the string would end at "wa" and the NUL would never
    // reach the parser.
    const std::string text("wait 1\nwa\0it 1\n", 15);
    Script script;
    ScriptError error;
    EXPECT_FALSE(parseScript(text, script, error));
    EXPECT_EQ(error.line, 2);
    EXPECT_NE(error.message.find("NUL"), std::string::npos) << error.message;
}

}  // namespace
}  // namespace tuvrina::player
