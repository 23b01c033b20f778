#include "audio/SoundMixer.h"

#include <algorithm>
#include <cmath>

namespace kiln {

SoundMixer::SoundMixer(int rate)
    : m_release(1.0f -
                std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(std::max(rate, 1))))) {}

void SoundMixer::playMusic(std::shared_ptr<const DecodedSound> sound, bool loop) {
    m_music = Voice{std::move(sound), 0, loop, false};
}

void SoundMixer::rewindMusic() {
    m_music.position = 0;
    m_music.paused = false;
}

void SoundMixer::playEffect(unsigned id, std::shared_ptr<const DecodedSound> sound, bool loop) {
    if (!sound)
        return;
    m_effects[id] = Voice{std::move(sound), 0, loop, false};
}

void SoundMixer::setEffectPaused(unsigned id, bool paused) {
    if (auto it = m_effects.find(id); it != m_effects.end())
        it->second.paused = paused;
}

void SoundMixer::setAllEffectsPaused(bool paused) {
    for (auto& [id, voice] : m_effects)
        voice.paused = paused;
}

void SoundMixer::setMusicVolume(float volume) {
    m_musicGain = std::clamp(volume, 0.0f, 1.0f);
}

void SoundMixer::setEffectsVolume(float volume) {
    m_effectsGain = std::clamp(volume, 0.0f, 1.0f);
}

bool SoundMixer::mixVoice(Voice& voice, float gain, float* out, int frames) {
    if (!voice.sound || voice.paused)
        return true;
    const std::size_t length = voice.sound->frames();
    const float* samples = voice.sound->samples.data();
    if (length == 0)
        return voice.loop;
    for (int i = 0; i < frames; ++i) {
        if (voice.position >= length) {
            if (!voice.loop)
                return false;
            voice.position = 0;
        }
        out[2 * i] += samples[2 * voice.position] * gain;
        out[2 * i + 1] += samples[2 * voice.position + 1] * gain;
        ++voice.position;
    }
    return voice.loop || voice.position < length;
}

// A peak limiter without look-ahead: the gain drops at once to what keeps the frame under
// the ceiling and recovers exponentially, so no sample passes the ceiling and a lone peak
// only dips the level briefly.
void SoundMixer::limit(float* out, int frames) {
    float gain = m_limiterGain;
    for (int i = 0; i < frames; ++i) {
        float& left = out[2 * i];
        float& right = out[2 * i + 1];
        const float peak = std::max(std::fabs(left), std::fabs(right));
        gain += (1.0f - gain) * m_release;
        if (peak * gain > kCeiling)
            gain = kCeiling / peak;
        left = std::clamp(left * gain, -kCeiling, kCeiling);
        right = std::clamp(right * gain, -kCeiling, kCeiling);
    }
    m_limiterGain = gain;
}

void SoundMixer::mix(float* out, int frames) {
    if (frames <= 0)
        return;
    std::fill(out, out + 2 * static_cast<std::size_t>(frames), 0.0f);
    if (!mixVoice(m_music, m_musicGain * kHeadroom, out, frames))
        m_music = Voice{};
    for (auto it = m_effects.begin(); it != m_effects.end();) {
        if (mixVoice(it->second, m_effectsGain * kHeadroom, out, frames))
            ++it;
        else
            it = m_effects.erase(it);
    }
    limit(out, frames);
}

}  // namespace kiln
