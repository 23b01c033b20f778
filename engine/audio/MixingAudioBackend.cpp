#include "audio/MixingAudioBackend.h"

#include "audio/SoundFiles.h"
#include "storage/FileUtils.h"

namespace kiln {

MixingAudioBackend::MixingAudioBackend(Decoder decoder, int rate)
    : m_decoder(std::move(decoder)), m_rate(rate), m_mixer(rate) {}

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
    if (m_failed.count(file))
        return nullptr;
    const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    std::string why = "no decoder";
    std::shared_ptr<const DecodedSound> sound = m_decoder ? m_decoder(path, m_rate, &why) : nullptr;
    if (!sound) {
        reportBadSound(file, why);
        m_failed.insert(file);
        return nullptr;
    }
    m_cache[file] = sound;
    return sound;
}

void MixingAudioBackend::preloadMusic(const std::string& file) {
    load(file);
}

void MixingAudioBackend::playMusic(const std::string& file, bool loop) {
    std::shared_ptr<const DecodedSound> sound = load(file);
    m_musicFile = file;
    locked([&](SoundMixer& mixer) { mixer.playMusic(sound, loop); });
}

void MixingAudioBackend::stopMusic(bool releaseData) {
    locked([](SoundMixer& mixer) { mixer.stopMusic(); });
    if (releaseData && !m_musicFile.empty()) {
        m_cache.erase(m_musicFile);
        m_musicFile.clear();
    }
}

void MixingAudioBackend::pauseMusic() {
    locked([](SoundMixer& mixer) { mixer.setMusicPaused(true); });
}

void MixingAudioBackend::resumeMusic() {
    locked([](SoundMixer& mixer) { mixer.setMusicPaused(false); });
}

void MixingAudioBackend::rewindMusic() {
    locked([](SoundMixer& mixer) { mixer.rewindMusic(); });
}

bool MixingAudioBackend::isMusicPlaying() const {
    return locked([](SoundMixer& mixer) { return mixer.hasMusic() && !mixer.isMusicPaused(); });
}

void MixingAudioBackend::setMusicVolume(float volume) {
    m_musicVolume = volume;
    locked([volume](SoundMixer& mixer) { mixer.setMusicVolume(volume); });
}

void MixingAudioBackend::preloadEffect(const std::string& file) {
    load(file);
}

void MixingAudioBackend::unloadEffect(const std::string& file) {
    // Voices keep their own reference; only the cache forgets the sound.
    m_cache.erase(file);
}

bool MixingAudioBackend::playEffect(unsigned id, const std::string& file, bool loop) {
    std::shared_ptr<const DecodedSound> sound = load(file);
    if (!sound)
        return false;
    locked([&](SoundMixer& mixer) { mixer.playEffect(id, sound, loop); });
    return true;
}

void MixingAudioBackend::pauseEffect(unsigned id) {
    locked([id](SoundMixer& mixer) { mixer.setEffectPaused(id, true); });
}

void MixingAudioBackend::resumeEffect(unsigned id) {
    locked([id](SoundMixer& mixer) { mixer.setEffectPaused(id, false); });
}

void MixingAudioBackend::stopEffect(unsigned id) {
    locked([id](SoundMixer& mixer) { mixer.stopEffect(id); });
}

void MixingAudioBackend::pauseAllEffects() {
    locked([](SoundMixer& mixer) { mixer.setAllEffectsPaused(true); });
}

void MixingAudioBackend::resumeAllEffects() {
    locked([](SoundMixer& mixer) { mixer.setAllEffectsPaused(false); });
}

void MixingAudioBackend::stopAllEffects() {
    locked([](SoundMixer& mixer) { mixer.stopAllEffects(); });
}

void MixingAudioBackend::setEffectsVolume(float volume) {
    m_effectsVolume = volume;
    locked([volume](SoundMixer& mixer) { mixer.setEffectsVolume(volume); });
}

}  // namespace kiln
