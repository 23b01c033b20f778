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
#include "SoundMeter.h"
#include "audio/AudioEngine.h"
#include "storage/FileUtils.h"
#include "support/EngineFixture.h"

namespace tuvrina::player {
namespace {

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

// The loops the game plays run from their end straight into their start: decoded, each is as
// long as it was made (no encoder padding at the end, no priming at the start) and the level
// of its last 20 ms runs on into its first 20 ms.
TEST(SoundDecoderTest, ThePacksLoopsJoinWithoutAGapAtTheirSeam) {
    const char* pack = std::getenv("KILN_TEST_ASSETS");
    if (!pack || !std::filesystem::exists(std::string(pack) + "/manifest.tsv"))
        GTEST_SKIP() << "no asset pack";
    struct Loop {
        const char* file;
        double seconds;
    };
    // The music and the tools' steady loops, both kinds of file.
    const Loop loops[] = {{"BGSOUND.m4a", 16.0},
                          {"Tooth Brush.m4a", 1.6},
                          {"Laser.m4a", 1.5},
                          {"ToungClener_Sound.m4a", 1.5},
                          {"Dril.mp3", 1.5},
                          {"Spray.mp3", 1.5},
                          {"teeth polish machine.mp3", 2.0},
                          {"Dryer.mp3", 2.0}};
    constexpr int kRate = 44100;
    const auto rmsDb = [](const std::vector<float>& s, std::size_t from, std::size_t frames) {
        double sum = 0;
        for (std::size_t i = from; i < from + frames; ++i) {
            const auto v = static_cast<double>(s[2 * i]);
            sum += v * v;
        }
        return 10.0 * std::log10(std::max(sum / static_cast<double>(frames), 1e-20));
    };
    for (const Loop& loop : loops) {
        std::string why;
        const auto sound = decodeSound(std::string(pack) + "/" + loop.file, kRate, &why);
        ASSERT_TRUE(sound) << loop.file << ": " << why;
        EXPECT_NEAR(static_cast<double>(sound->frames()), loop.seconds * kRate, 2.0)
            << loop.file << " decodes to another length than it was made";
        const std::size_t window = kRate / 50;
        ASSERT_GT(sound->frames(), 2 * window);
        const double tail = rmsDb(sound->samples, sound->frames() - window, window);
        const double head = rmsDb(sound->samples, 0, window);
        EXPECT_GT(tail, -50.0) << loop.file << " fades out or falls silent before its seam";
        EXPECT_NEAR(tail, head, 6.0) << loop.file << ": the level steps at the seam";
    }
}

// The pack's sounds are levelled: every effect and voice is as loud as the others (within
// 1 LU), and the music is well under them, so that no effect drowns another and the music
// stays behind. Measured after decoding, by a loudness meter of its own.
TEST(SoundDecoderTest, ThePacksSoundsAreLevelled) {
    const char* pack = std::getenv("KILN_TEST_ASSETS");
    if (!pack || !std::filesystem::exists(std::string(pack) + "/manifest.tsv"))
        GTEST_SKIP() << "no asset pack";
    std::ifstream tsv(std::string(pack) + "/manifest.tsv");
    std::vector<std::pair<std::string, double>> effects;
    double music = 0.0;
    for (std::string line; std::getline(tsv, line);) {
        const std::string name = line.substr(0, line.find('\t'));
        if (line.find("\tmp3\t") == std::string::npos && line.find("\tm4a\t") == std::string::npos)
            continue;
        std::string why;
        const auto sound = decodeSound(std::string(pack) + "/" + name, 44100, &why);
        ASSERT_TRUE(sound) << name << ": " << why;
        const double lufs = test::integratedLoudness(sound->samples, 44100);
        if (name == "BGSOUND.m4a")
            music = lufs;
        else
            effects.emplace_back(name, lufs);
    }
    ASSERT_GE(effects.size(), 30u);
    std::vector<double> levels;
    for (const auto& [name, lufs] : effects)
        levels.push_back(lufs);
    std::sort(levels.begin(), levels.end());
    const double median = levels[levels.size() / 2];
    for (const auto& [name, lufs] : effects)
        EXPECT_NEAR(lufs, median, 1.0) << name;
    EXPECT_LT(music, median - 8.0);
    EXPECT_GT(music, median - 14.0);  // quieter, not gone
}

// The backend on a machine without a sound card: SDL's dummy driver, silent, one log line.
class SdlAudioBackendTest : public kiln::test::EngineFixture {};

TEST_F(SdlAudioBackendTest, PlaysThroughTheDummyDriverAndRefusesBadFiles) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    test::TempFolder work;
    writeSineWav(work.file("tone.wav"), 22050, 0.2, 0.5);
    work.write("broken.mp3", std::string(2048, '\x11'));
    kiln::FileUtils::getInstance()->setResourceRoot(work.path());
    kiln::AudioEngine audio;
    audio.setBackend(SdlAudioBackend::create());
    EXPECT_FALSE(audio.backendAs<SdlAudioBackend>()->hasDevice());
    EXPECT_EQ(log().count("Sound: no sound device"), 1u);
    EXPECT_NE(audio.playEffect("tone.wav", true), 0u);
    EXPECT_EQ(audio.playEffect("broken.mp3", false), 0u);
    EXPECT_EQ(audio.playEffect("broken.mp3", false), 0u);
    EXPECT_EQ(log().count("Sound: cannot play broken.mp3"), 1u);  // once per file
    audio.playBackgroundMusic("tone.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.setBackgroundMusicVolume(10.0f);
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 10.0f);  // kept as given; the mixer clamps
    audio.stopBackgroundMusic(true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.setBackend(nullptr);
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace tuvrina::player
