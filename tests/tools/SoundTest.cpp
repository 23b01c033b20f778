/*
 * Checks sound playback from the mixer up to the SDL backend. The mixer tests pull interleaved
 * stereo frames through `mixed` from made-up sounds with known samples, so the expected values can
 * be worked out by hand; voices move on with each mix, so the order of calls matters. The decoder
 * tests read a sine wave written on the spot, unusable files and, when an environment variable
 * points to them, real assets. The last test joins decoding, file lookup, logging and playback
 * state in the backend.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

#include "PlayerProcess.h"
#include "SdlAudioBackend.h"
#include "SoundDecoder.h"
#include "SoundMixer.h"
#include "storage/FileUtils.h"
#include "support/EngineFixture.h"

namespace tuvrina::player {
namespace {

// A sound of `frames` stereo frames, every sample `value`.
std::shared_ptr<const DecodedSound> flat(std::size_t frames, float value) {
    auto sound = std::make_shared<DecodedSound>();
    sound->rate = 44100;
    sound->samples.assign(frames * 2, value);
    return sound;
}

std::vector<float> mixed(SoundMixer& mixer, int frames) {
    // Filled with 99 first, so a sample that `mix` leaves untouched, or adds to instead of
    // setting, shows up in the checks.
    std::vector<float> out(static_cast<std::size_t>(frames) * 2, 99.0f);
    mixer.mix(out.data(), frames);
    return out;
}

// Gains act within 0..1: 10 counts as 1 and -3 as 0. With effects at 0.5 the first sum is 0.25 * 1
// + 0.5 * 0.5 = 0.5. The three mixes use 12 of the 100 frames, so no voice ends during the test.
TEST(SoundMixerTest, VoicesAddUnderTheirGainsAndClip) {
    SoundMixer mixer;
    mixer.playMusic(flat(100, 0.25f), true);
    mixer.playEffect(1, flat(100, 0.5f), false);
    mixer.setMusicVolume(10.0f);  // the game's "on": full level
    mixer.setEffectsVolume(0.5f);
    std::vector<float> out = mixed(mixer, 4);
    EXPECT_FLOAT_EQ(out[0], 0.25f + 0.25f);
    // Index 7 is the right sample of the fourth frame, the last one asked for.
    EXPECT_FLOAT_EQ(out[7], 0.5f);
    mixer.setEffectsVolume(10.0f);
    mixer.playEffect(2, flat(100, 0.9f), false);
    out = mixed(mixer, 4);
    EXPECT_FLOAT_EQ(out[0], 1.0f);  // 0.25 + 0.5 + 0.9, clipped
    mixer.setMusicVolume(-3.0f);
    mixer.setEffectsVolume(0.0f);
    out = mixed(mixer, 4);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
}

TEST(SoundMixerTest, OneShotsEndAndLoopsGoRound) {
    SoundMixer mixer;
    mixer.playEffect(1, flat(10, 0.5f), false);
    mixer.playEffect(2, flat(10, 0.25f), true);
    mixer.playMusic(flat(10, 0.125f), false);
    // Fifteen frames take the ten-frame sounds past their end within one call, so the loop has to
    // wrap in the middle of the buffer. The mix itself drops the finished one-shots. Frame n
    // starts at index 2 * n.
    std::vector<float> out = mixed(mixer, 15);
    EXPECT_FLOAT_EQ(out[2 * 9], 0.875f);  // the tenth frame: all three
    EXPECT_FLOAT_EQ(out[2 * 10], 0.25f);  // after it: only the loop, from its start again
    EXPECT_FALSE(mixer.hasEffect(1));
    EXPECT_TRUE(mixer.hasEffect(2));
    EXPECT_FALSE(mixer.hasMusic());
}

TEST(SoundMixerTest, PausedVoicesKeepTheirPlace) {
    SoundMixer mixer;
    auto ramp = std::make_shared<DecodedSound>();
    // Frame i holds i * 0.1 on both sides, so a sample's value tells which frame it came from.
    for (int i = 0; i < 8; ++i)
        ramp->samples.insert(ramp->samples.end(), {i * 0.1f, i * 0.1f});
    mixer.playEffect(7, ramp, false);
    // The output is dropped; the call only moves the voice past frames 0 to 2.
    mixed(mixer, 3);
    mixer.setEffectPaused(7, true);
    EXPECT_FLOAT_EQ(mixed(mixer, 2)[0], 0.0f);
    // Resuming all effects also frees a voice that was paused by its own id. The two silent frames
    // did not move it, so frame 3, worth 0.3, comes next.
    mixer.setAllEffectsPaused(false);
    EXPECT_FLOAT_EQ(mixed(mixer, 1)[0], 0.3f);  // goes on at its fourth frame
    mixer.setEffectPaused(99, true);            // unknown ids are ignored
    // Four of the eight frames are still unplayed, so the voice goes because of this call and not
    // because it ran out.
    mixer.stopAllEffects();
    EXPECT_EQ(mixer.effectCount(), 0u);
}

// A mono 16-bit WAV of a sine wave at `amplitude`.
void writeSineWav(const std::string& path, int rate, double seconds, double amplitude) {
    const auto frames = static_cast<std::uint32_t>(rate * seconds);
    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // This size leaves out the first 8 bytes of the file: 36 bytes of header remain, plus 2 bytes
    // per mono frame. Half a second at 22050 Hz is 11025 frames, which gives 36 + 22050 = 22086.
    u32(36 + frames * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<std::uint32_t>(rate));
    // Bytes per second and, next, bytes per frame both follow from one 16-bit channel and must
    // change with it.
    u32(static_cast<std::uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(frames * 2);
    // An amplitude of at most 1 keeps the rounded sample within 16 bits. The stream is flushed and
    // closed as it goes out of scope, so callers can read the file at once.
    for (std::uint32_t i = 0; i < frames; ++i)
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(
            std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * 440.0 * i / rate)))));
}

TEST(SoundDecoderTest, MonoBecomesStereoAtTheDeviceRateWithoutLosingLevel) {
    test::TempFolder work;
    writeSineWav(work.file("tone.wav"), 22050, 0.5, 0.5);
    std::string why;
    const auto sound = decodeSound(work.file("tone.wav"), 44100, &why);
    ASSERT_TRUE(sound) << why;
    EXPECT_EQ(sound->rate, 44100);
    // The 11025 frames at 22050 Hz become about 22050 at 44100 Hz; the slack leaves room for the
    // resampler's edges.
    EXPECT_NEAR(static_cast<double>(sound->frames()), 22050.0, 64.0);
    float peakLeft = 0, peakRight = 0;
    for (std::size_t i = 0; i < sound->frames(); ++i) {
        peakLeft = std::max(peakLeft, std::fabs(sound->samples[2 * i]));
        peakRight = std::max(peakRight, std::fabs(sound->samples[2 * i + 1]));
    }
    EXPECT_NEAR(peakLeft, 0.5f, 0.02f);  // not 0.35, as a -3 dB mix would give
    EXPECT_NEAR(peakRight, 0.5f, 0.02f);
}

TEST(SoundDecoderTest, BadFilesSayWhy) {
    test::TempFolder work;
    work.write("noise.mp3", std::string(4096, '\x5a'));
    std::string why;
    EXPECT_FALSE(decodeSound(work.file("missing.mp3"), 44100, &why));
    EXPECT_NE(why.find("cannot open"), std::string::npos) << why;
    // Emptied so that the message about the missing file cannot pass for one about the noise.
    why.clear();
    EXPECT_FALSE(decodeSound(work.file("noise.mp3"), 44100, &why));
    EXPECT_FALSE(why.empty());
}

// The pack's MP3 and M4A sounds decode to their length (the pack lists it).
TEST(SoundDecoderTest, ThePacksMp3AndM4aDecode) {
    const char* pack = std::getenv("KILN_TEST_ASSETS");
    if (!pack || !std::filesystem::exists(std::string(pack) + "/manifest.tsv"))
        GTEST_SKIP() << "no asset pack";
    std::ifstream tsv(std::string(pack) + "/manifest.tsv");
    int checked[2] = {0, 0};
    for (std::string line; std::getline(tsv, line);) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        // The loop ends at the last tab, so the field behind it is added here.
        fields.push_back(line.substr(start));
        if (fields.size() < 5 || (fields[1] != "mp3" && fields[1] != "m4a"))
            continue;
        const int kind = fields[1] == "mp3" ? 0 : 1;
        // At most three files per format are decoded, and the closing checks want exactly three of
        // each, so a pack with fewer fails.
        if (checked[kind] >= 3)
            continue;
        ++checked[kind];
        std::string why;
        const auto sound = decodeSound(std::string(pack) + "/" + fields[0], 44100, &why);
        ASSERT_TRUE(sound) << fields[0] << ": " << why;
        const double seconds = static_cast<double>(sound->frames()) / 44100.0;
        // Encoders pad a little at the start and the end.
        EXPECT_NEAR(seconds, std::atof(fields[4].c_str()), 0.12) << fields[0];
    }
    EXPECT_EQ(checked[0], 3);
    EXPECT_EQ(checked[1], 3);
}

// The backend on a machine without a sound card: SDL's dummy driver, silent, one log line.
class SdlAudioBackendTest : public kiln::test::EngineFixture {};

TEST_F(SdlAudioBackendTest, PlaysThroughTheDummyDriverAndRefusesBadFiles) {
    // SDL picks its driver when audio starts, so the variable must be set before `create`. The
    // checks below are EXPECTs, which carry on after a failure, so the variable is still removed
    // at the end.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    test::TempFolder work;
    writeSineWav(work.file("tone.wav"), 22050, 0.2, 0.5);
    work.write("broken.mp3", std::string(2048, '\x11'));
    kiln::FileUtils::getInstance()->setResourceRoot(work.path());
    std::unique_ptr<SdlAudioBackend> audio = SdlAudioBackend::create();
    // The dummy driver counts as no device, yet the backend goes on decoding files and tracking
    // what plays.
    EXPECT_FALSE(audio->hasDevice());
    EXPECT_EQ(log().count("Sound: no sound device"), 1u);
    EXPECT_TRUE(audio->playEffect(1, "tone.wav", true));
    EXPECT_FALSE(audio->playEffect(2, "broken.mp3", false));
    EXPECT_FALSE(audio->playEffect(3, "broken.mp3", false));
    EXPECT_EQ(log().count("Sound: cannot play broken.mp3"), 1u);  // once per file
    audio->playMusic("tone.wav", true);
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->pauseMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->setMusicVolume(10.0f);
    EXPECT_EQ(audio->musicVolume(), 10.0f);  // kept as given; the mixer clamps
    audio->stopMusic(true);
    EXPECT_FALSE(audio->isMusicPlaying());
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace tuvrina::player
