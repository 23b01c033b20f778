#pragma once

#include <cstddef>
#include <map>
#include <memory>

#include "SoundDecoder.h"

namespace tuvrina::player {

// The mixing of the desktop sound, without any device: one music voice and effect voices by
// id, each playing once or looping, paused or not, summed under the music and effects gains
// (0..1) and clipped to [-1, 1]. Not thread-safe: the owner serialises the game's calls with
// the device's callback (SdlAudioBackend locks the device).
class SoundMixer {
public:
    struct Voice {
        std::shared_ptr<const DecodedSound> sound;
        std::size_t position = 0;  // in frames
        bool loop = false;
        bool paused = false;
    };

    // A null sound plays nothing (and replaces what played).
    void playMusic(std::shared_ptr<const DecodedSound> sound, bool loop);
    void stopMusic() { m_music = Voice{}; }
    void setMusicPaused(bool paused) { m_music.paused = paused; }
    void rewindMusic();
    // Started and not ended or stopped (paused music counts).
    bool hasMusic() const { return m_music.sound != nullptr; }
    bool isMusicPaused() const { return m_music.paused; }

    void playEffect(unsigned id, std::shared_ptr<const DecodedSound> sound, bool loop);
    // Unknown ids are ignored.
    void setEffectPaused(unsigned id, bool paused);
    void stopEffect(unsigned id) { m_effects.erase(id); }
    void setAllEffectsPaused(bool paused);
    void stopAllEffects() { m_effects.clear(); }
    bool hasEffect(unsigned id) const { return m_effects.count(id) != 0; }
    std::size_t effectCount() const { return m_effects.size(); }

    // Gains from the game's volumes: clamped to 0..1 (the game's "on" is 10.0).
    void setMusicVolume(float volume);
    void setEffectsVolume(float volume);

    // Fills `out` (frames of interleaved stereo) with the mix; a voice that plays once and
    // reaches its end is dropped (the music is stopped).
    void mix(float* out, int frames);

private:
    static bool mixVoice(Voice& voice, float gain, float* out, int frames);

    Voice m_music;
    std::map<unsigned, Voice> m_effects;
    float m_musicGain = 1.0f;
    float m_effectsGain = 1.0f;
};

}  // namespace tuvrina::player
