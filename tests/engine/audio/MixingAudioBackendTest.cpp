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
    // The mix once the ramps of the last calls are over: the last of 50 ms rendered.
    static float settled(MixingAudioBackend& audio) {
        std::vector<float> out(2 * 2205);
        audio.render(out.data(), 2205);
        return out[2 * 2204];
    }

    std::map<std::string, int> m_decoded;
};

TEST_F(MixingAudioBackendTest, DecodesOnceMixesUnderTheGainsAndReportsBadFilesOnce) {
    MixingAudioBackend audio(decoder(), 44100);
    audio.preload("half.x");
    const VoiceId loop = audio.start(VoiceGroup::Effects, "half.x", true, 10.0f);
    const VoiceId once = audio.start(VoiceGroup::Effects, "half.x", false, 10.0f);
    EXPECT_NE(loop, 0u);
    EXPECT_NE(once, 0u);
    EXPECT_NE(loop, once);
    EXPECT_EQ(m_decoded["half.x"], 1);  // cached by name
    const VoiceId music = audio.start(VoiceGroup::Music, "quarter.x", true, 10.0f);
    EXPECT_TRUE(audio.isActive(music));
    EXPECT_FLOAT_EQ(settled(audio), 1.25f * SoundMixer::kHeadroom);

    // A voice's gain is its group's: both effects fall silent.
    audio.setGain(loop, 0.0f);
    EXPECT_FLOAT_EQ(settled(audio), 0.25f * SoundMixer::kHeadroom);
    audio.pause(music);
    EXPECT_TRUE(audio.isActive(music));
    EXPECT_FLOAT_EQ(settled(audio), 0.0f);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(audio.start(VoiceGroup::Effects, "broken.x", false, 10.0f), 0u);
    EXPECT_EQ(audio.start(VoiceGroup::Music, "broken.x", true, 10.0f), 0u);
    EXPECT_EQ(m_decoded["broken.x"], 1);
    EXPECT_EQ(log().count("Sound: cannot play broken.x: undecodable"), 1u);

    // An unloaded sound is decoded again when it comes back; voices playing it go on.
    audio.stop(music);
    EXPECT_FALSE(audio.isActive(music));
    audio.unload("quarter.x");
    const VoiceId again = audio.start(VoiceGroup::Music, "quarter.x", true, 10.0f);
    EXPECT_EQ(m_decoded["quarter.x"], 2);
    audio.setGain(loop, 10.0f);
    audio.unload("half.x");
    audio.stop(once);
    audio.stop(again);
    EXPECT_FLOAT_EQ(settled(audio), 0.5f * SoundMixer::kHeadroom);  // the loop, still on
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
    EXPECT_FLOAT_EQ(settled(mix), 0.75f * SoundMixer::kHeadroom);
    audio->pauseEffect(loop);
    EXPECT_FLOAT_EQ(settled(mix), 0.25f * SoundMixer::kHeadroom);
    // Past the end of a tenth of a second, paused it is still silent, then heard again
    // (10 ms after the resume, once its ramp is over).
    settled(mix);
    std::vector<float> out(2 * 4410);
    mix.render(out.data(), 4410);
    EXPECT_FLOAT_EQ(out[2 * 4409], 0.25f * SoundMixer::kHeadroom);
    audio->resumeEffect(loop);
    mix.render(out.data(), 4410);
    for (int frame : {441, 2205, 4409})
        EXPECT_FLOAT_EQ(out[2 * static_cast<std::size_t>(frame)], 0.75f * SoundMixer::kHeadroom)
            << frame;
    // With both paused, a resume by id brings back that loop and no other.
    audio->pauseEffect(loop);
    audio->pauseEffect(other);
    EXPECT_FLOAT_EQ(settled(mix), 0.0f);
    audio->resumeEffect(other);
    audio->resumeEffect(loop + other + 100);
    EXPECT_FLOAT_EQ(settled(mix), 0.25f * SoundMixer::kHeadroom);
    audio->resumeEffect(loop);
    EXPECT_FLOAT_EQ(settled(mix), 0.75f * SoundMixer::kHeadroom);
}

// The engine's state over the mixer: a one-shot that has played to its end leaves the
// effects, and the music's volume reaches the music that starts after it was set.
TEST_F(MixingAudioBackendTest, TheEngineForgetsEndedVoicesAndAppliesItsVolumes) {
    AudioEngine& engine = *AudioEngine::getInstance();
    engine.setBackend(std::make_unique<MixingAudioBackend>(decoder(), 44100));
    MixingAudioBackend& audio = *engine.backendAs<MixingAudioBackend>();
    engine.setBackgroundMusicVolume(0.0f);
    engine.setEffectsVolume(10.0f);
    const unsigned once = engine.playEffect("half.x");
    const unsigned loop = engine.playEffect("quarter.x", true);
    engine.playBackgroundMusic("quarter.x", false);
    EXPECT_FLOAT_EQ(settled(audio), 0.75f * SoundMixer::kHeadroom);  // music at 0
    std::vector<float> tenth(2 * 4410);
    audio.render(tenth.data(), 4410);  // both sounds are a tenth of a second long
    EXPECT_FALSE(engine.isEffectPlaying(once));
    EXPECT_TRUE(engine.isEffectPlaying(loop));
    EXPECT_EQ(engine.effects().count(once), 0u);
    EXPECT_FALSE(engine.isBackgroundMusicPlaying());
    engine.setBackgroundMusicVolume(10.0f);
    engine.setEffectsVolume(0.0f);
    engine.playBackgroundMusic("half.x", true);
    EXPECT_FLOAT_EQ(settled(audio), 0.5f * SoundMixer::kHeadroom);
}

// A stop of every effect but one: the spared one-shot plays to its end at its own level, the
// rest fade out.
TEST_F(MixingAudioBackendTest, AStopOfAllButOneLetsThatOnePlayToItsEnd) {
    AudioEngine& engine = *AudioEngine::getInstance();
    engine.setBackend(std::make_unique<MixingAudioBackend>(decoder(), 44100));
    MixingAudioBackend& audio = *engine.backendAs<MixingAudioBackend>();
    engine.setEffectsVolume(10.0f);
    const unsigned loop = engine.playEffect("quarter.x", true);
    const unsigned once = engine.playEffect("half.x");
    std::vector<float> out(2 * 441);
    audio.render(out.data(), 441);  // 10 ms of the one-shot
    engine.stopAllEffectsBut({once, loop + once + 7});
    EXPECT_FALSE(engine.isEffectPlaying(loop));
    EXPECT_TRUE(engine.isEffectPlaying(once));
    out.assign(2 * 4410, 0.0f);
    audio.render(out.data(), 4410);
    EXPECT_FLOAT_EQ(out[2 * 441], 0.5f * SoundMixer::kHeadroom);   // the loop has faded
    EXPECT_FLOAT_EQ(out[2 * 3968], 0.5f * SoundMixer::kHeadroom);  // its last frame
    EXPECT_FLOAT_EQ(out[2 * 3969], 0.0f);
    EXPECT_FALSE(engine.isEffectPlaying(once));
}

}  // namespace
}  // namespace kiln
