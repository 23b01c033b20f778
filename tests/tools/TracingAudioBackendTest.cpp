/*
 * Checks that the tracing audio backend prints a line for each sound call and still passes the
 * call on. A call goes from the engine to the tracing backend, which reports it to the trace and
 * hands it to the backend it wraps. In the first test that one records call names, so both ends
 * can be compared; the second has neither trace output nor a wrapped backend.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TracingAudioBackend.h"
#include "audio/AudioEngine.h"
#include "audio/RecordingAudioBackend.h"

namespace tuvrina::player {
namespace {

// The sound events of the trace, each exactly as printed, with the calls still reaching the
// backend that plays.
TEST(TracingAudioBackendTest, EverySoundEventIsOneLineAndThePlayerStillHearsIt) {
    std::vector<std::string> lines;
    double now = 0.5;
    // The callbacks hold references to `lines` and `now`, so both are declared first and outlive
    // the trace and the engine.
    const Trace trace([&lines](const std::string& line) { lines.push_back(line); },
                      [&now] { return now; });
    auto recording = std::make_unique<kiln::RecordingAudioBackend>();
    // Taken before the move, which leaves `recording` null; the pointer is good only while the
    // engine keeps this backend.
    kiln::RecordingAudioBackend* inner = recording.get();
    kiln::AudioEngine audio;
    audio.setBackend(std::make_unique<TracingAudioBackend>(std::move(recording), trace));

    audio.playBackgroundMusic("BGSOUND.m4a", true);
    audio.setBackgroundMusicVolume(10.0f);
    const unsigned click = audio.playEffect("Click.mp3");
    // Each event carries the clock's time as it stands, even when that runs backwards, as from 0.5
    // here; 1/60 is printed rounded, as 0.016667.
    now = 1.0 / 60.0;
    const unsigned loop = audio.playEffect("brush loop.mp3", true);
    audio.pauseEffect(loop);
    audio.resumeEffect(loop);
    audio.stopEffect(click);
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.stopAllEffects();
    audio.setEffectsVolume(0.0f);
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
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
    // Whole strings are compared, so key order and number format count too: 10.0f prints as 10.
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(click, 1u);
    EXPECT_EQ(loop, 2u);
    EXPECT_EQ(inner->callNames(),
              (std::vector<std::string>{
                  "playMusic", "setMusicVolume", "playEffect", "playEffect", "pauseEffect",
                  "resumeEffect", "stopEffect", "pauseAllEffects", "resumeAllEffects",
                  "stopAllEffects", "setEffectsVolume", "pauseMusic", "resumeMusic", "stopMusic"}));
    EXPECT_EQ(audio.getEffectsVolume(), 0.0f);
}

TEST(TracingAudioBackendTest, ADisabledTraceWritesNothing) {
    const Trace trace;
    kiln::AudioEngine audio;
    audio.setBackend(std::make_unique<TracingAudioBackend>(nullptr, trace));
    EXPECT_NE(audio.playEffect("Click.mp3"), 0u);  // the silent backend plays everything
    audio.setBackgroundMusicVolume(3.0f);
    // The volume reads back as set, not cut to 1, even with no backend given.
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 3.0f);
    EXPECT_FALSE(trace.enabled());
}

}  // namespace
}  // namespace tuvrina::player
