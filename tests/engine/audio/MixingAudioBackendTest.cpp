#include "audio/MixingAudioBackend.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "support/EngineFixture.h"

namespace kiln {
namespace {

// The mixing backend over a decoder that makes sounds from their names: "half.x" is a steady
// 0.5, "quarter.x" 0.25 (a tenth of a second each); anything else fails.
class MixingAudioBackendTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        AudioEngine::destroyInstance();
    }
    void TearDown() override {
        AudioEngine::destroyInstance();
        EngineFixture::TearDown();
    }

    MixingAudioBackend::Decoder decoder() {
        return [this](const std::string& path, int rate, std::string* why) {
            const std::string name = path.substr(path.find_last_of('/') + 1);
            ++m_decoded[name];
            const float value = name == "half.x" ? 0.5f : name == "quarter.x" ? 0.25f : 0.0f;
            if (value == 0.0f) {
                *why = "undecodable";
                return std::shared_ptr<const DecodedSound>();
            }
            auto sound = std::make_shared<DecodedSound>();
            sound->rate = rate;
            sound->samples.assign(static_cast<std::size_t>(rate / 10) * 2, value);
            return std::shared_ptr<const DecodedSound>(sound);
        };
    }
    static float firstSample(MixingAudioBackend& audio) {
        std::vector<float> out(2 * 8);
        audio.render(out.data(), 8);
        return out[0];
    }

    std::map<std::string, int> m_decoded;
};

TEST_F(MixingAudioBackendTest, DecodesOnceMixesUnderTheVolumesAndReportsBadFilesOnce) {
    MixingAudioBackend audio(decoder(), 44100);
    audio.setMusicVolume(10.0f);
    audio.setEffectsVolume(10.0f);
    audio.preloadEffect("half.x");
    EXPECT_TRUE(audio.playEffect(1, "half.x", true));
    EXPECT_TRUE(audio.playEffect(2, "half.x", false));
    EXPECT_EQ(m_decoded["half.x"], 1);  // cached by name
    audio.playMusic("quarter.x", true);
    EXPECT_TRUE(audio.isMusicPlaying());
    EXPECT_FLOAT_EQ(firstSample(audio), 1.25f * SoundMixer::kHeadroom);
    EXPECT_EQ(audio.musicVolume(), 10.0f);  // kept as given; the mixer clamps

    audio.setEffectsVolume(0.0f);
    EXPECT_FLOAT_EQ(firstSample(audio), 0.25f * SoundMixer::kHeadroom);
    audio.pauseMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_FLOAT_EQ(firstSample(audio), 0.0f);

    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(audio.playEffect(10u + static_cast<unsigned>(i), "broken.x", false));
    audio.playMusic("broken.x", true);
    EXPECT_EQ(m_decoded["broken.x"], 1);
    EXPECT_EQ(log().count("Sound: cannot play broken.x: undecodable"), 1u);
    EXPECT_FALSE(audio.isMusicPlaying());

    // Music stopped with its data released is decoded again when it comes back; an unloaded
    // effect keeps playing where it plays.
    audio.playMusic("quarter.x", true);
    audio.stopMusic(true);
    audio.playMusic("quarter.x", true);
    EXPECT_EQ(m_decoded["quarter.x"], 2);
    audio.setEffectsVolume(10.0f);
    audio.unloadEffect("half.x");
    audio.stopEffect(2);
    audio.stopMusic(false);
    EXPECT_FLOAT_EQ(firstSample(audio), 0.5f * SoundMixer::kHeadroom);  // the loop, still on
}

// A loop paused by its id falls silent, resumed by its id it is heard again, with the other
// loop playing on throughout: the game's calls through the audio engine, the mix as it
// comes out.
TEST_F(MixingAudioBackendTest, ALoopPausedAndResumedByItsIdIsHeardAgain) {
    auto owned = std::make_unique<MixingAudioBackend>(decoder(), 44100);
    MixingAudioBackend& mix = *owned;
    AudioEngine* audio = AudioEngine::getInstance();
    audio->setBackend(std::move(owned));
    audio->setEffectsVolume(10.0f);
    const unsigned loop = audio->playEffect("half.x", true);
    const unsigned other = audio->playEffect("quarter.x", true);
    ASSERT_NE(loop, 0u);
    ASSERT_NE(other, loop);
    EXPECT_FLOAT_EQ(firstSample(mix), 0.75f * SoundMixer::kHeadroom);
    audio->pauseEffect(loop);
    EXPECT_FLOAT_EQ(firstSample(mix), 0.25f * SoundMixer::kHeadroom);
    // Past the end of a tenth of a second, paused it is still silent, then heard again.
    for (int i = 0; i < 5; ++i)
        firstSample(mix);
    std::vector<float> out(2 * 4410);
    mix.render(out.data(), 4410);
    EXPECT_FLOAT_EQ(out[2 * 4409], 0.25f * SoundMixer::kHeadroom);
    audio->resumeEffect(loop);
    mix.render(out.data(), 4410);
    for (int frame : {0, 2205, 4409})
        EXPECT_FLOAT_EQ(out[2 * static_cast<std::size_t>(frame)], 0.75f * SoundMixer::kHeadroom)
            << frame;
    // With both paused, a resume by id brings back that loop and no other.
    audio->pauseEffect(loop);
    audio->pauseEffect(other);
    EXPECT_FLOAT_EQ(firstSample(mix), 0.0f);
    audio->resumeEffect(other);
    audio->resumeEffect(loop + other + 100);
    EXPECT_FLOAT_EQ(firstSample(mix), 0.25f * SoundMixer::kHeadroom);
    audio->resumeEffect(loop);
    EXPECT_FLOAT_EQ(firstSample(mix), 0.75f * SoundMixer::kHeadroom);
}

}  // namespace
}  // namespace kiln
