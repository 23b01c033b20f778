#include "audio/AudioEngine.h"

#include "audio/SoundFiles.h"
#include "base/Engine.h"
#include "storage/FileUtils.h"

namespace kiln {

namespace {

// Records the name for the asset checks and, the first time, looks at the file, so a missing
// or broken sound is reported once whichever backend plays (the backend still hears the call:
// a recording keeps what the game asked for, a mixer plays silence for it).
void recordRequest(const std::string& file) {
    (void)FileUtils::getInstance()->fullPathForFilename(file);
    (void)probeSoundFile(file);
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    return Engine::get().obtain<AudioEngine>(
        EnginePart::Audio, [] { return new AudioEngine(); }, &AudioEngine::destroy);
}

void AudioEngine::destroyInstance() {
    if (Engine* engine = Engine::current())
        engine->drop(EnginePart::Audio);
    else
        forgetSoundReports();
}

void AudioEngine::destroy(void* object) {
    delete static_cast<AudioEngine*>(object);
    forgetSoundReports();
}

AudioEngine::AudioEngine() : m_backend(std::make_unique<NullAudioBackend>()) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    m_backend = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}

void AudioEngine::preloadBackgroundMusic(const std::string& file) {
    recordRequest(file);
    m_backend->preloadMusic(file);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    recordRequest(file);
    m_backend->playMusic(file, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    m_backend->stopMusic(releaseData);
}
void AudioEngine::pauseBackgroundMusic() {
    m_backend->pauseMusic();
}
void AudioEngine::resumeBackgroundMusic() {
    m_backend->resumeMusic();
}
void AudioEngine::rewindBackgroundMusic() {
    m_backend->rewindMusic();
}
bool AudioEngine::isBackgroundMusicPlaying() const {
    return m_backend->isMusicPlaying();
}
float AudioEngine::getBackgroundMusicVolume() const {
    return m_backend->musicVolume();
}
void AudioEngine::setBackgroundMusicVolume(float volume) {
    m_backend->setMusicVolume(volume);
}

void AudioEngine::preloadEffect(const std::string& file) {
    recordRequest(file);
    m_backend->preloadEffect(file);
}

void AudioEngine::unloadEffect(const std::string& file) {
    m_backend->unloadEffect(file);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop) {
    recordRequest(file);
    const unsigned id = m_nextEffectId;
    // 0 means "no effect" to callers, so the counter skips it when it wraps.
    m_nextEffectId = m_nextEffectId == ~0u ? 1u : m_nextEffectId + 1;
    return m_backend->playEffect(id, file, loop) ? id : 0u;
}

void AudioEngine::pauseEffect(unsigned id) {
    m_backend->pauseEffect(id);
}

void AudioEngine::resumeEffect(unsigned id) {
    m_backend->resumeEffect(id);
}

void AudioEngine::stopEffect(unsigned id) {
    m_backend->stopEffect(id);
}

void AudioEngine::pauseAllEffects() {
    m_backend->pauseAllEffects();
}
void AudioEngine::resumeAllEffects() {
    m_backend->resumeAllEffects();
}
void AudioEngine::stopAllEffects() {
    m_backend->stopAllEffects();
}
float AudioEngine::getEffectsVolume() const {
    return m_backend->effectsVolume();
}
void AudioEngine::setEffectsVolume(float volume) {
    m_backend->setEffectsVolume(volume);
}

}  // namespace kiln
