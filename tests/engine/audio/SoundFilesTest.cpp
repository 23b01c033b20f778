/*
 * Tests the check that tells sound data from damage, first on raw bytes and then through the audio
 * engine's log. Small builders assemble WAV, MP3 and M4A bytes in memory, and a table pairs them
 * with the verdict and reason probeSoundData should give. A second pass probes a folder of real
 * sounds if the environment names one. The fixture at the end writes such bytes to a temporary
 * folder, plays them by name, and counts log lines while a recorder confirms that the calls still
 * went through.
 */
#include "audio/SoundFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "audio/AudioRecorder.h"
#include "support/EngineFixture.h"

namespace kiln {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the characters without a terminating zero, so a four-letter chunk tag takes exactly four
// bytes.
Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Lowest byte first, as RIFF wants it: 22050 is 0x5622 and comes out as 22 56 00 00.
void put32le(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A WAV file of 16-bit mono samples; `withData` false leaves the data chunk out.
Bytes wav(std::uint32_t samples, bool withData = true) {
    Bytes b = bytesOf("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus 2 for each sample. So 100 samples give 236 in a file of
    // 244 bytes.
    put32le(b, 36 + 2 * samples);
    for (std::uint8_t c : bytesOf("WAVEfmt "))
        b.push_back(c);
    put32le(b, 16);
    for (std::uint8_t c : Bytes{1, 0, 1, 0})
        b.push_back(c);
    put32le(b, 22050);
    // Bytes per second, which must agree with the fields around it: 22050 samples of one channel
    // at 2 bytes each.
    put32le(b, 44100);
    for (std::uint8_t c : Bytes{2, 0, 16, 0})
        b.push_back(c);
    if (withData) {
        for (std::uint8_t c : bytesOf("data"))
            b.push_back(c);
        put32le(b, 2 * samples);
        // The samples are all zero. Silence still counts as sound; what the probe objects to is
        // having no samples, as in wav(0).
        b.resize(b.size() + 2 * samples, 0);
    }
    return b;
}

// `frames` MPEG-1 layer III frames of 128 kbit/s at 44.1 kHz (417 bytes each).
Bytes mp3(int frames) {
    // The frame length follows from the format: 144 * 128000 / 44100 is 417.96, cut down to 417
    // when a frame has no padding byte. A decoder looks for the next header at that distance, so
    // the size cannot be changed alone.
    Bytes frame(417, 0);
    frame[0] = 0xFF;
    frame[1] = 0xFB;
    frame[2] = 0x90;
    frame[3] = 0x64;
    Bytes b;
    // Without the max, a negative count would turn into a huge unsigned size and the reserve would
    // throw.
    b.reserve(frame.size() * static_cast<std::size_t>(std::max(frames, 0)));
    for (int i = 0; i < frames; ++i)
        b.insert(b.end(), frame.begin(), frame.end());
    return b;
}

// An MP4 box: the size comes first, highest byte first unlike in put32le, then the four-letter
// type. The size includes these 8 header bytes, so box("ftyp", 24) has 16 zero bytes of content. A
// size below 8 would make the resize cut into the header.
Bytes box(const char* type, std::uint32_t size) {
    Bytes b;
    for (int i = 3; i >= 0; --i)
        b.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(type[i]));
    b.resize(size, 0);
    return b;
}

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(SoundProbeTest, TellsSoundFromDamage) {
    const Bytes m4a = joined({box("ftyp", 24), box("moov", 64), box("mdat", 200)});
    Bytes cutM4a = m4a;
    // The whole file has 24 + 64 + 200 = 288 bytes. After the cut 238 are left, while the last
    // box, starting at 88, still claims to reach 288.
    cutM4a.resize(cutM4a.size() - 50);
    Bytes id3 = bytesOf("ID3");
    // Version, flags and the tag's length. The length leaves out the 10-byte header, so 20 here
    // goes with the 30 bytes in all below.
    for (std::uint8_t c : Bytes{4, 0, 0, 0, 0, 0, 20})
        id3.push_back(c);
    id3.resize(10 + 20, 0);
    const struct Case {
        const char* what;
        Bytes data;
        bool ok;
        const char* why;
    } cases[] = {
        {"a WAV file", wav(100), true, ""},
        {"an M4A file", m4a, true, ""},
        {"MP3 frames", mp3(3), true, ""},
        {"one MP3 frame", mp3(1), true, ""},
        {"MP3 frames after an ID3 tag", joined({id3, mp3(2)}), true, ""},
        {"MP3 frames after some junk", joined({Bytes(100, 0), mp3(2)}), true, ""},
        {"an empty file", {}, false, "the file is empty"},
        {"text", bytesOf("<html>not found</html>"), false, "not a sound file"},
        {"noise", Bytes(4096, 0x5a), false, "not a sound file"},
        {"a WAV file without data", wav(0, false), false, "without a data chunk"},
        {"a WAV file with no samples", wav(0), false, "without sound"},
        {"a cut M4A file", cutM4a, false, "cut short"},
        {"an M4A file without its movie box", joined({box("ftyp", 24), box("mdat", 200)}), false,
         "without its sound"},
        {"an MP3 frame followed by noise", joined({mp3(1), Bytes(300, 0x5a)}), false,
         "damaged frames"},
        {"an ID3 tag alone", id3, false, "without sound"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(probeSoundData(c.data, &why), c.ok) << c.what << ": " << why;
        // The reason is looked for as a part of the message, so the table needs only the telling
        // words and not the full sentence.
        EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
    }
}

// Every sound the encoders of the pack made is taken for sound.
TEST(SoundProbeTest, ThePacksSoundsPass) {
    // Without the variable, or if it names no folder, the test is skipped, so machines without the
    // pack do not fail.
    const char* pack = std::getenv("KILN_TEST_ASSETS");
    if (!pack || !std::filesystem::is_directory(pack))
        GTEST_SKIP() << "no asset pack";
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(pack)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".mp3" && ext != ".m4a")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string why;
        EXPECT_TRUE(probeSoundData(data, &why)) << entry.path() << ": " << why;
        ++checked;
    }
    // Guards against passing on a folder where hardly any file matched and so nothing was really
    // checked.
    EXPECT_GE(checked, 10);
}

// Through the audio engine, whatever the backend: a missing, empty or corrupt sound is named
// in one log line the first time it is used, the game's calls still reach the backend, and
// a good file says nothing.
class SoundReportTest : public test::EngineFixture {
protected:
    // No backend is set, so the engine runs on its default one. The new engine matters too: what
    // has been reported already is remembered per engine, and an old one could keep a line back.
    void SetUp() override {
        EngineFixture::SetUp();
        AudioEngine::destroyInstance();
        auto recording = std::make_unique<AudioRecorder>(*AudioEngine::getInstance());
        m_recording = recording.get();
        AudioEngine::getInstance()->setListener(std::move(recording));
        m_folder = tempDir();
        FileUtils::getInstance()->setResourceRoot(m_folder.string());
    }
    void TearDown() override {
        AudioEngine::destroyInstance();
        EngineFixture::TearDown();
    }
    // Binary mode keeps the bytes as they are. The stream is a temporary, closed at the end of the
    // statement, so the file is complete before the engine reads it.
    void write(const std::string& name, const Bytes& data) {
        std::ofstream(m_folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()),
                   static_cast<std::streamsize>(data.size()));
    }

    // Owned by the engine once SetUp has passed it on; not to be read after destroyInstance.
    AudioRecorder* m_recording = nullptr;
    std::filesystem::path m_folder;
};

TEST_F(SoundReportTest, ABrokenSoundIsNamedOnceAndTheGameGoesOn) {
    write("good.mp3", mp3(4));
    write("empty.mp3", {});
    write("corrupt.m4a", Bytes(300, 0x11));
    AudioEngine* audio = AudioEngine::getInstance();
    audio->playBackgroundMusic("corrupt.m4a", true);
    audio->playBackgroundMusic("corrupt.m4a", true);
    // Repeats each use and mixes preload with play, since both must share one report: empty.mp3 is
    // used six times and missing.mp3 three, yet each gets one line. The four calls a round also
    // make up the 12 that the recorder count adds to the two music calls.
    for (int i = 0; i < 3; ++i) {
        audio->preloadEffect("empty.mp3");
        audio->playEffect("empty.mp3");
        audio->playEffect("missing.mp3", true);
        audio->playEffect("good.mp3");
    }
    EXPECT_EQ(log().count("Sound: cannot play empty.mp3: the file is empty"), 1u);
    EXPECT_EQ(log().count("Sound: cannot play corrupt.m4a: not a sound file"), 1u);
    EXPECT_EQ(log().count("Sound: cannot play missing.mp3: file not found or unreadable"), 1u);
    EXPECT_EQ(log().count("good.mp3"), 0u);
    // The total rules out any further report under another name or with another reason.
    EXPECT_EQ(log().count("Sound: "), 3u);
    for (const auto& line : log().lines())
        EXPECT_EQ(line.level, LogLevel::Error) << line.text;
    // The backend heard every call, as the game made it.
    EXPECT_EQ(m_recording->calls().size(), 2u + 3u * 4u);
    EXPECT_EQ(m_recording->musicFile(), "corrupt.m4a");

    // A fresh audio engine reports again (each run of the game says it once).
    AudioEngine::destroyInstance();
    // The log outlives the engine, so the count goes from one to two.
    AudioEngine::getInstance()->playEffect("empty.mp3");
    EXPECT_EQ(log().count("Sound: cannot play empty.mp3"), 2u);
}

}  // namespace
}  // namespace kiln
