#include "audio/SoundMixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace kiln {
namespace {

constexpr float kH = SoundMixer::kHeadroom;

// A sound of `frames` stereo frames, every sample `value`.
std::shared_ptr<const DecodedSound> flat(std::size_t frames, float value) {
    auto sound = std::make_shared<DecodedSound>();
    sound->rate = 44100;
    sound->samples.assign(frames * 2, value);
    return sound;
}

// A full-scale square wave of `period` frames, starting at `phase`.
std::shared_ptr<const DecodedSound> square(std::size_t frames, std::size_t period,
                                           std::size_t phase) {
    auto sound = std::make_shared<DecodedSound>();
    for (std::size_t i = 0; i < frames; ++i) {
        const float v = ((i + phase) % period) < period / 2 ? 1.0f : -1.0f;
        sound->samples.insert(sound->samples.end(), {v, v});
    }
    return sound;
}

std::vector<float> mixed(SoundMixer& mixer, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames) * 2, 99.0f);
    mixer.mix(out.data(), frames);
    return out;
}

float peakOf(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float v : samples)
        peak = std::max(peak, std::fabs(v));
    return peak;
}

TEST(SoundMixerTest, VoicesAddUnderTheirGainsAndTheHeadroom) {
    SoundMixer mixer;
    mixer.playMusic(flat(100, 0.25f), true);
    mixer.playEffect(1, flat(100, 0.5f), false);
    mixer.setMusicVolume(10.0f);  // the game's "on": full level
    mixer.setEffectsVolume(0.5f);
    std::vector<float> out = mixed(mixer, 4);
    EXPECT_FLOAT_EQ(out[0], (0.25f + 0.25f) * kH);
    EXPECT_FLOAT_EQ(out[7], 0.5f * kH);
    EXPECT_FLOAT_EQ(mixer.limiterGain(), 1.0f);  // nothing near the ceiling
    mixer.setMusicVolume(-3.0f);
    mixer.setEffectsVolume(0.0f);
    out = mixed(mixer, 4);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
}

// However many full-scale voices sound at once, no sample passes the ceiling; the limiter
// lets go again once they stop.
TEST(SoundMixerTest, ManyLoudVoicesStayUnderTheCeilingAndTheLevelComesBack) {
    SoundMixer mixer;
    mixer.setMusicVolume(10.0f);
    mixer.setEffectsVolume(10.0f);
    mixer.playMusic(square(44100, 200, 0), true);
    for (unsigned id = 1; id <= 12; ++id)
        mixer.playEffect(id, square(22050, 50 + 10 * id, id), false);
    const std::vector<float> loud = mixed(mixer, 22050);
    EXPECT_LE(peakOf(loud), SoundMixer::kCeiling);
    EXPECT_GT(peakOf(loud), 0.8f * SoundMixer::kCeiling);  // held down, not silenced
    EXPECT_LT(mixer.limiterGain(), 0.5f);
    EXPECT_EQ(mixer.effectCount(), 0u);  // the one-shots ended

    mixer.stopMusic();
    mixer.playEffect(20, flat(44100, 0.5f), false);
    const std::vector<float> after = mixed(mixer, 44100);
    // A second later the quiet sound plays at its own level again.
    EXPECT_NEAR(after[2 * 44000], 0.5f * kH, 1e-3f);
    EXPECT_LT(after[0], 0.5f * kH * 0.6f);  // right after the peak it is still held down
}

TEST(SoundMixerTest, OneShotsEndAndLoopsGoRound) {
    SoundMixer mixer;
    mixer.playEffect(1, flat(10, 0.5f), false);
    mixer.playEffect(2, flat(10, 0.25f), true);
    mixer.playMusic(flat(10, 0.125f), false);
    std::vector<float> out = mixed(mixer, 15);
    EXPECT_FLOAT_EQ(out[2 * 9], 0.875f * kH);  // the tenth frame: all three
    EXPECT_FLOAT_EQ(out[2 * 10], 0.25f * kH);  // after it: only the loop, from its start again
    EXPECT_FALSE(mixer.hasEffect(1));
    EXPECT_TRUE(mixer.hasEffect(2));
    EXPECT_FALSE(mixer.hasMusic());
}

TEST(SoundMixerTest, PausedVoicesKeepTheirPlace) {
    SoundMixer mixer;
    auto ramp = std::make_shared<DecodedSound>();
    for (int i = 0; i < 8; ++i)
        ramp->samples.insert(ramp->samples.end(), {i * 0.1f, i * 0.1f});
    mixer.playEffect(7, ramp, false);
    mixed(mixer, 3);
    mixer.setEffectPaused(7, true);
    EXPECT_FLOAT_EQ(mixed(mixer, 2)[0], 0.0f);
    mixer.setAllEffectsPaused(false);
    EXPECT_FLOAT_EQ(mixed(mixer, 1)[0], 0.3f * kH);  // goes on at its fourth frame
    mixer.setEffectPaused(99, true);                 // unknown ids are ignored
    mixer.stopAllEffects();
    EXPECT_EQ(mixer.effectCount(), 0u);
}

}  // namespace
}  // namespace kiln
