/*
 * Decodes sound files through a cache and drives the one mixer with them. start() takes a new
 * handle and play() loads the file, then hands it to the mixer; later calls reach the music or the
 * effects by comparing their handle with m_musicVoice. The lock covers the mixer alone. The cache,
 * the failed names and the handles are used outside it, so calls other than render() belong on one
 * thread.
 */
#include "audio/MixingAudioBackend.h"

#include "audio/SoundFiles.h"
#include "storage/FileUtils.h"

namespace kiln {

MixingAudioBackend::MixingAudioBackend(Decoder decoder, int rate)
    : m_decoder(std::move(decoder)), m_rate(rate), m_mixer(rate) {}

// The result is computed before `lock` is destroyed, so it is read under the lock, and the unlock
// happens even if `change` throws. The return type is deduced, so this definition must stay above
// its callers.
template <class F>
auto MixingAudioBackend::locked(F&& change) const {
    struct Lock {
        const MixingAudioBackend& owner;
        explicit Lock(const MixingAudioBackend& o) : owner(o) { owner.lockMixer(); }
        ~Lock() { owner.unlockMixer(); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
    } lock(*this);
    return change(m_mixer);
}

void MixingAudioBackend::render(float* out, int frames) {
    locked([&](SoundMixer& mixer) { mixer.mix(out, frames); });
}

std::shared_ptr<const DecodedSound> MixingAudioBackend::load(const std::string& file) {
    if (const auto it = m_cache.find(file); it != m_cache.end())
        return it->second;
    // A failed file is not decoded again, and unload() does not clear this mark.
    if (m_failed.count(file))
        return nullptr;
    const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    std::string why = "no decoder";
    // Calling an empty std::function would throw, so without a decoder the reason stays "no
    // decoder".
    std::shared_ptr<const DecodedSound> sound = m_decoder ? m_decoder(path, m_rate, &why) : nullptr;
    if (!sound) {
        reportBadSound(file, why);
        m_failed.insert(file);
        return nullptr;
    }
    m_cache[file] = sound;
    return sound;
}

void MixingAudioBackend::preload(const std::string& file) {
    load(file);
}

void MixingAudioBackend::unload(const std::string& file) {
    // Voices keep their own reference; only the cache forgets the sound.
    m_cache.erase(file);
}

VoiceId MixingAudioBackend::newVoice() {
    // After ~0u comes 1, because 0 means no voice.
    m_lastVoice = m_lastVoice == ~0u ? 1u : m_lastVoice + 1;
    return m_lastVoice;
}

bool MixingAudioBackend::play(VoiceId voice, VoiceGroup group, const std::string& file, bool loop,
                              float gain) {
    std::shared_ptr<const DecodedSound> sound = load(file);
    if (!sound)
        return false;
    // Decoding is done by now, so a slow file does not hold up render(). Gain and sound change
    // under one lock, so no mix can fall between them.
    locked([&](SoundMixer& mixer) {
        if (group == VoiceGroup::Music) {
            mixer.setMusicVolume(gain);
            mixer.playMusic(std::move(sound), loop);
        } else {
            mixer.setEffectsVolume(gain);
            mixer.playEffect(voice, std::move(sound), loop);
        }
    });
    // An older music handle stops matching here, so later calls with it go to the effects and
    // leave the new music alone.
    if (group == VoiceGroup::Music)
        m_musicVoice = voice;
    return true;
}

VoiceId MixingAudioBackend::start(VoiceGroup group, const std::string& file, bool loop,
                                  float gain) {
    const VoiceId voice = newVoice();
    return play(voice, group, file, loop, gain) ? voice : 0;
}

void MixingAudioBackend::stop(VoiceId voice) {
    if (voice == 0)
        return;
    locked([this, voice](SoundMixer& mixer) {
        if (voice == m_musicVoice)
            mixer.stopMusic();
        else
            mixer.stopEffect(voice);
    });
    // Cleared only after the mixer call, which still compares with it to choose stopMusic().
    if (voice == m_musicVoice)
        m_musicVoice = 0;
}

void MixingAudioBackend::setPaused(VoiceId voice, bool paused) {
    if (voice == 0)
        return;
    locked([this, voice, paused](SoundMixer& mixer) {
        if (voice == m_musicVoice)
            mixer.setMusicPaused(paused);
        else
            mixer.setEffectPaused(voice, paused);
    });
}

void MixingAudioBackend::pause(VoiceId voice) {
    setPaused(voice, true);
}

void MixingAudioBackend::resume(VoiceId voice) {
    setPaused(voice, false);
}

void MixingAudioBackend::setGain(VoiceId voice, float gain) {
    if (voice == 0)
        return;
    locked([this, voice, gain](SoundMixer& mixer) {
        // The gain belongs to the whole group, so the handle of an effect that is gone must not
        // change those still playing.
        if (voice == m_musicVoice)
            mixer.setMusicVolume(gain);
        else if (mixer.hasEffect(voice))
            mixer.setEffectsVolume(gain);
    });
}

bool MixingAudioBackend::isActive(VoiceId voice) const {
    if (voice == 0)
        return false;
    return locked([this, voice](SoundMixer& mixer) {
        return voice == m_musicVoice ? mixer.hasMusic() : mixer.hasEffect(voice);
    });
}

}  // namespace kiln
