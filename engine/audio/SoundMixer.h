#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

namespace kiln {

// Decoded sound: interleaved stereo float samples at a fixed rate.
struct DecodedSound {
    int rate = 0;
    std::vector<float> samples;  // left, right, left, right, ...
    std::size_t frames() const { return samples.size() / 2; }
};

// The mixing of the game's sound, without any device: one music voice and effect voices by
// id, each playing once or looping, paused or not, summed under the music and effects gains
// (0..1), lowered by a fixed headroom and then held under a ceiling by a peak limiter, so
// the sum never reaches full scale however many voices play. The same mixer feeds a sound
// device and a recording of the mix (the player writes it to a WAV file).
//
// Nothing is cut in one sample: a pause, a resume, a stop and a voice replaced or started
// again from its beginning ramp over kRampSeconds (a stopped voice fades out on its own after
// the call, no longer counted as playing), and a looping voice fades in over kLoopFadeInSeconds
// when it starts, since a loop's file begins in the middle of its cycle. A one-shot starts at
// full level (its file rises by itself) and ends where its file ends.
//
// Not thread-safe: the owner serialises the game's calls with the device's callback.
class SoundMixer {
public:
    // The sum of the voices is scaled by this (-3 dB) before the limiter.
    static constexpr float kHeadroom = 0.70794578f;
    // No output sample goes above this magnitude (-1 dBFS).
    static constexpr float kCeiling = 0.89125094f;
    // After a peak the limiter's gain comes back to 1 with this time constant.
    static constexpr float kReleaseSeconds = 0.12f;
    // A pause, resume or stop ramps the voice's level over this.
    static constexpr float kRampSeconds = 0.008f;
    // A looping voice rises from silence over this when it starts.
    static constexpr float kLoopFadeInSeconds = 0.025f;
    // At most this many stopped voices fade out at once.
    static constexpr std::size_t kMaxFading = 32;

    struct Voice {
        std::shared_ptr<const DecodedSound> sound;
        std::size_t position = 0;  // in frames
        bool loop = false;
        bool paused = false;  // asked to pause: it holds its place once its level is 0
        float level = 1.0f;   // the ramp's gain now, 0..1
        float target = 1.0f;  // where the ramp goes
        float step = 0.0f;    // the ramp's change per frame
    };

    // `rate`: the output's sample rate (for the limiter's release time).
    explicit SoundMixer(int rate = 44100);

    // A null sound plays nothing (and replaces what played).
    void playMusic(std::shared_ptr<const DecodedSound> sound, bool loop);
    void stopMusic();
    void setMusicPaused(bool paused);
    void rewindMusic();
    // Started and not ended or stopped (paused music counts).
    bool hasMusic() const { return m_music.sound != nullptr; }
    bool isMusicPaused() const { return m_music.paused; }

    // A null sound plays nothing.
    void playEffect(unsigned id, std::shared_ptr<const DecodedSound> sound, bool loop);
    // Unknown ids are ignored.
    void setEffectPaused(unsigned id, bool paused);
    void stopEffect(unsigned id);
    void setAllEffectsPaused(bool paused);
    void stopAllEffects();
    bool hasEffect(unsigned id) const { return m_effects.count(id) != 0; }
    std::size_t effectCount() const { return m_effects.size(); }

    // Gains from the game's volumes: clamped to 0..1 (the game's "on" is 10.0).
    void setMusicVolume(float volume);
    void setEffectsVolume(float volume);

    // Fills `out` (frames of interleaved stereo) with the mix; a voice that plays once and
    // reaches its end is dropped (the music is stopped).
    void mix(float* out, int frames);
    // Voices stopped or replaced that are still fading out.
    std::size_t fadingCount() const { return m_fading.size(); }
    // The limiter's gain now (1 when it is not holding anything down).
    float limiterGain() const { return m_limiterGain; }

private:
    // A stopped voice fading out, under its group's gain.
    struct Fading {
        Voice voice;
        bool music = false;
    };

    // A voice of `sound` from its beginning, fading in when it loops.
    Voice startVoice(std::shared_ptr<const DecodedSound> sound, bool loop) const;
    void setPaused(Voice& voice, bool paused) const;
    // Moves what `voice` plays to the fading voices (when it sounds) and empties it.
    void release(Voice& voice, bool music);
    static bool mixVoice(Voice& voice, float gain, float* out, int frames);
    void limit(float* out, int frames);

    Voice m_music;
    std::map<unsigned, Voice> m_effects;
    std::vector<Fading> m_fading;
    float m_musicGain = 1.0f;
    float m_effectsGain = 1.0f;
    float m_limiterGain = 1.0f;
    float m_release;     // per-frame step of the gain back toward 1
    float m_rampStep;    // per-frame step of a pause, resume or stop
    float m_fadeInStep;  // per-frame step of a loop's start
};

}  // namespace kiln
