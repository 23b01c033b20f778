#include "audio/SoundMixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace kiln {
namespace {

constexpr float kH = SoundMixer::kHeadroom;
// An output rate so low that every ramp is over within the first frame.
constexpr int kInstantRamps = 40;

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
    SoundMixer mixer(kInstantRamps);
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
    SoundMixer mixer(kInstantRamps);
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
    SoundMixer mixer(kInstantRamps);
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

// The largest change from one output sample to the next, on either channel.
float largestStep(const std::vector<float>& samples) {
    float step = 0.0f;
    for (std::size_t i = 2; i < samples.size(); ++i)
        step = std::max(step, std::fabs(samples[i] - samples[i - 2]));
    return step;
}

// Steady loops make every cut visible: a hard pause, resume or stop of a 0.5 loop is a step
// of 0.35 in one sample. Ramped over 8 ms, no step in the whole stream passes 0.01, and each
// call still takes the voice to where it was asked within 10 ms.
TEST(SoundMixerTest, PausesResumesAndStopsRampInsteadOfCutting) {
    SoundMixer mixer;
    mixer.setMusicVolume(10.0f);
    mixer.setEffectsVolume(10.0f);
    std::vector<float> stream;
    // Mixes `ms` milliseconds onto the stream; returns the last frame's left sample.
    auto run = [&](int ms) {
        const std::vector<float> out = mixed(mixer, 441 * ms / 10);
        stream.insert(stream.end(), out.begin(), out.end());
        return out[out.size() - 2];
    };
    mixer.playMusic(flat(4410, 0.25f), true);
    mixer.playEffect(1, flat(3000, 0.5f), true);
    EXPECT_FLOAT_EQ(run(40), 0.75f * kH);
    mixer.setEffectPaused(1, true);
    EXPECT_FLOAT_EQ(run(10), 0.25f * kH);
    mixer.setEffectPaused(1, false);
    EXPECT_FLOAT_EQ(run(10), 0.75f * kH);
    mixer.setAllEffectsPaused(true);
    mixer.setMusicPaused(true);
    EXPECT_FLOAT_EQ(run(10), 0.0f);
    mixer.setAllEffectsPaused(false);
    mixer.setMusicPaused(false);
    EXPECT_FLOAT_EQ(run(10), 0.75f * kH);
    mixer.rewindMusic();  // from the middle back to the start: the old place fades out
    EXPECT_FLOAT_EQ(run(40), 0.75f * kH);
    mixer.playEffect(1, flat(3000, 0.125f), true);  // replaced under the same id
    EXPECT_FLOAT_EQ(run(40), 0.375f * kH);
    mixer.stopEffect(1);
    EXPECT_FALSE(mixer.hasEffect(1));  // stopped at once for the caller, fading for the ear
    EXPECT_EQ(mixer.fadingCount(), 1u);
    EXPECT_FLOAT_EQ(run(10), 0.25f * kH);
    EXPECT_EQ(mixer.fadingCount(), 0u);
    mixer.playEffect(2, flat(3000, 0.5f), true);
    run(40);
    mixer.stopAllEffects();
    mixer.stopMusic();
    EXPECT_FALSE(mixer.hasMusic());
    EXPECT_FLOAT_EQ(run(10), 0.0f);
    EXPECT_LT(largestStep(stream), 0.01f);
}

// A loop's file starts in the middle of its cycle, so a loop rises from silence over at
// least 20 ms; a one-shot's file rises by itself and starts at once.
TEST(SoundMixerTest, ALoopFadesInWhenItStartsAndAOneShotDoesNot) {
    SoundMixer mixer;
    mixer.playEffect(1, flat(4410, 0.5f), true);
    const std::vector<float> loop = mixed(mixer, 1764);  // 40 ms
    EXPECT_LT(loop[0], 0.01f);
    EXPECT_LT(loop[2 * 441], 0.5f * kH * 0.5f);   // 10 ms in: under half
    EXPECT_LT(loop[2 * 882], 0.5f * kH * 0.95f);  // 20 ms in: still rising
    EXPECT_FLOAT_EQ(loop[2 * 1763], 0.5f * kH);
    for (std::size_t i = 2; i < loop.size(); i += 2)
        EXPECT_GE(loop[i], loop[i - 2]) << "frame " << i / 2;
    mixer.stopAllEffects();
    mixed(mixer, 441);
    mixer.playEffect(2, flat(4410, 0.5f), false);
    EXPECT_FLOAT_EQ(mixed(mixer, 1)[0], 0.5f * kH);
}

}  // namespace
}  // namespace kiln
