#include "audio/SoundMixer.h"

#include <algorithm>
#include <cmath>

namespace kiln {

namespace {

// The per-frame step of a ramp lasting `seconds` at `rate`.
float stepFor(float seconds, int rate) {
    return 1.0f / (seconds * static_cast<float>(std::max(rate, 1)));
}

}  // namespace

SoundMixer::SoundMixer(int rate)
    : m_release(1.0f - std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(std::max(rate, 1))))),
      m_rampStep(stepFor(kRampSeconds, rate)),
      m_fadeInStep(stepFor(kLoopFadeInSeconds, rate)) {}

SoundMixer::Voice SoundMixer::startVoice(std::shared_ptr<const DecodedSound> sound,
                                         bool loop) const {
    Voice voice{std::move(sound), 0, loop, false};
    if (loop) {
        voice.level = 0.0f;
        voice.step = m_fadeInStep;
    }
    return voice;
}

void SoundMixer::setPaused(Voice& voice, bool paused) const {
    voice.paused = paused;
    voice.target = paused ? 0.0f : 1.0f;
    voice.step = m_rampStep;
}

void SoundMixer::release(Voice& voice, bool music) {
    if (voice.sound && voice.level > 0.0f) {
        Fading fading{std::move(voice), music};
        fading.voice.paused = true;
        fading.voice.target = 0.0f;
        fading.voice.step = m_rampStep;
        // Without mixing (an output not pulling yet) fades never end: keep the newest few.
        if (m_fading.size() >= kMaxFading)
            m_fading.erase(m_fading.begin());
        m_fading.push_back(std::move(fading));
    }
    voice = Voice{};
}

void SoundMixer::playMusic(std::shared_ptr<const DecodedSound> sound, bool loop) {
    release(m_music, true);
    if (sound)
        m_music = startVoice(std::move(sound), loop);
}

void SoundMixer::stopMusic() {
    release(m_music, true);
}

void SoundMixer::setMusicPaused(bool paused) {
    if (m_music.sound)
        setPaused(m_music, paused);
}

void SoundMixer::rewindMusic() {
    if (!m_music.sound)
        return;
    // The part that played fades out while the music starts again from its beginning.
    std::shared_ptr<const DecodedSound> sound = m_music.sound;
    const bool loop = m_music.loop;
    release(m_music, true);
    m_music = startVoice(std::move(sound), loop);
}

void SoundMixer::playEffect(unsigned id, std::shared_ptr<const DecodedSound> sound, bool loop) {
    if (!sound)
        return;
    if (auto it = m_effects.find(id); it != m_effects.end())
        release(it->second, false);
    m_effects[id] = startVoice(std::move(sound), loop);
}

void SoundMixer::setEffectPaused(unsigned id, bool paused) {
    if (auto it = m_effects.find(id); it != m_effects.end())
        setPaused(it->second, paused);
}

void SoundMixer::setAllEffectsPaused(bool paused) {
    for (auto& [id, voice] : m_effects)
        setPaused(voice, paused);
}

void SoundMixer::stopEffect(unsigned id) {
    if (auto it = m_effects.find(id); it != m_effects.end()) {
        release(it->second, false);
        m_effects.erase(it);
    }
}

void SoundMixer::stopAllEffects() {
    for (auto& [id, voice] : m_effects)
        release(voice, false);
    m_effects.clear();
}

void SoundMixer::setMusicVolume(float volume) {
    m_musicGain = std::clamp(volume, 0.0f, 1.0f);
}

void SoundMixer::setEffectsVolume(float volume) {
    m_effectsGain = std::clamp(volume, 0.0f, 1.0f);
}

// Adds the voice to `out`, its level moving toward its target one step a frame. A paused
// voice stops where its level reaches 0 and holds its place. False when a one-shot reached
// its end.
bool SoundMixer::mixVoice(Voice& voice, float gain, float* out, int frames) {
    if (!voice.sound || (voice.paused && voice.level <= 0.0f))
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
        if (voice.level < voice.target)
            voice.level = std::min(voice.target, voice.level + voice.step);
        else if (voice.level > voice.target)
            voice.level = std::max(voice.target, voice.level - voice.step);
        if (voice.paused && voice.level <= 0.0f)
            return true;
        const float g = gain * voice.level;
        out[2 * i] += samples[2 * voice.position] * g;
        out[2 * i + 1] += samples[2 * voice.position + 1] * g;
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
    for (auto it = m_fading.begin(); it != m_fading.end();) {
        const float gain = (it->music ? m_musicGain : m_effectsGain) * kHeadroom;
        if (mixVoice(it->voice, gain, out, frames) && it->voice.level > 0.0f)
            ++it;
        else
            it = m_fading.erase(it);
    }
    limit(out, frames);
}

}  // namespace kiln
