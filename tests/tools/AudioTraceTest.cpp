/*
 * Runs a fixed series of calls on a real AudioEngine whose listener is an AudioTrace, then checks
 * both the JSON lines that reach the trace's sink and the state the engine reports. A second test
 * attaches a trace built without a sink or a clock and checks that the engine works the same.
 */
#include "AudioTrace.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/AudioEngine.h"

namespace tuvrina::player {
namespace {

// The sound events of the trace, each exactly as printed, with the engine's state still
// following the calls.
TEST(AudioTraceTest, EverySoundEventIsOneLineAndTheEngineStillPlaysIt) {
    std::vector<std::string> lines;
    double now = 0.5;
    // Both lambdas capture by reference, so `lines` and `now` are declared first and outlive the
    // trace and the engine.
    const Trace trace([&lines](const std::string& line) { lines.push_back(line); },
                      [&now] { return now; });
    kiln::AudioEngine audio;
    audio.setListener(std::make_unique<AudioTrace>(trace));

    // Preloading adds no line: the first one expected is the music's start.
    audio.preloadBackgroundMusic("BGSOUND.m4a");
    audio.playBackgroundMusic("BGSOUND.m4a", true);
    audio.setBackgroundMusicVolume(10.0f);
    const unsigned click = audio.playEffect("Click.mp3");
    // The clock is read at each event, so every later line carries this time: 1/60 = 0.01666...,
    // printed rounded to six decimals as 0.016667.
    now = 1.0 / 60.0;
    const unsigned loop = audio.playEffect("brush loop.mp3", true);
    audio.pauseEffect(loop);
    EXPECT_TRUE(audio.isEffectPaused(loop));
    audio.resumeEffect(loop);
    audio.stopEffect(click);
    // Only the loop is left by now; the calls for all effects give one line each, without an id.
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    EXPECT_TRUE(audio.isEffectPlaying(loop));
    audio.stopAllEffects();
    audio.setEffectsVolume(0.0f);
    audio.pauseBackgroundMusic();
    EXPECT_TRUE(audio.isMusicPaused());
    audio.resumeBackgroundMusic();
    // Rewinding adds no line either: music-stop directly follows music-resume.
    audio.rewindBackgroundMusic();
    audio.stopBackgroundMusic();

    const std::vector<std::string> expected = {
        R"({"t":0.5,"ev":"music","file":"BGSOUND.m4a","loop":true})",
        R"({"t":0.5,"ev":"volume","music":10})",
        R"({"t":0.5,"ev":"effect","file":"Click.mp3","loop":false,"id":1})",
        R"({"t":0.016667,"ev":"effect","file":"brush loop.mp3","loop":true,"id":2})",
        R"({"t":0.016667,"ev":"effect-pause","id":2})",
        R"({"t":0.016667,"ev":"effect-resume","id":2})",
        R"({"t":0.016667,"ev":"effect-stop","id":1})",
        R"({"t":0.016667,"ev":"effects-pause-all"})",
        R"({"t":0.016667,"ev":"effects-resume-all"})",
        R"({"t":0.016667,"ev":"effects-stop-all"})",
        R"({"t":0.016667,"ev":"volume","effects":0})",
        R"({"t":0.016667,"ev":"music-pause"})",
        R"({"t":0.016667,"ev":"music-resume"})",
        R"({"t":0.016667,"ev":"music-stop"})",
    };
    // Comparing whole vectors also catches an extra, missing or reordered line.
    EXPECT_EQ(lines, expected);
    // The ids returned to the caller are those in the effect lines.
    EXPECT_EQ(click, 1u);
    EXPECT_EQ(loop, 2u);
    EXPECT_TRUE(audio.effects().empty());
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.getEffectsVolume(), 0.0f);
}

TEST(AudioTraceTest, ADisabledTraceWritesNothing) {
    const Trace trace;
    kiln::AudioEngine audio;
    audio.setListener(std::make_unique<AudioTrace>(trace));
    EXPECT_NE(audio.playEffect("Click.mp3"), 0u);  // the silent backend plays everything
    audio.setBackgroundMusicVolume(3.0f);
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 3.0f);
    EXPECT_FALSE(trace.enabled());
}

}  // namespace
}  // namespace tuvrina::player
