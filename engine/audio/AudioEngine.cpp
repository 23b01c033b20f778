/*
 * Turns the game's sound calls into voices of a backend while keeping the music slot, the effect
 * table and both volumes. A playback call is told to the listener first, then changes this state
 * and goes to the backend. Callers hold effect ids, which the table maps to the backend's voice
 * handles. One-shots that have ended are not reported back; they are dropped when an effect is
 * next played or effects() is read.
 */
#include "audio/AudioEngine.h"

#include <algorithm>

#include "audio/SoundFiles.h"
#include "base/Engine.h"
#include "storage/FileUtils.h"

namespace kiln {

namespace {

// A static string lets events without a file pass a reference that stays valid after the call.
const std::string& noFile() {
    static const std::string empty;
    return empty;
}

// Records the name for the asset checks and, the first time, looks at the file, so a missing
// or broken sound is reported once whichever backend plays (the backend still hears the call:
// a mixer plays silence for it).
void recordRequest(const std::string& file) {
    (void)FileUtils::getInstance()->fullPathForFilename(file);
    (void)probeSoundFile(file);
}

}  // namespace

// Gives a fresh non-zero handle although nothing sounds, so playEffect() counts the start as a
// success and the engine's state develops as it does with a sounding backend.
VoiceId NullAudioBackend::start(VoiceGroup, const std::string&, bool, float) {
    // 0 means "no voice", so the counter skips it when it wraps.
    m_lastVoice = m_lastVoice == ~0u ? 1u : m_lastVoice + 1;
    return m_lastVoice;
}

AudioEngine* AudioEngine::getInstance() {
    return Engine::get().obtain<AudioEngine>(
        EnginePart::Audio, [] { return new AudioEngine(); }, &AudioEngine::destroy);
}

void AudioEngine::destroyInstance() {
    // Without an Engine there is no AudioEngine to delete, and only the probe records are cleared.
    if (Engine* engine = Engine::current())
        engine->drop(EnginePart::Audio);
    else
        forgetSoundReports();
}

void AudioEngine::destroy(void* object) {
    // The cast must name the same type that getInstance() creates, since the pointer arrives
    // untyped.
    delete static_cast<AudioEngine*>(object);
    forgetSoundReports();
}

AudioEngine::AudioEngine() : m_backend(std::make_unique<NullAudioBackend>()) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // The old backend is destroyed here and its voice handles mean nothing to the new one, so the
    // music and effects below are forgotten without stop calls. m_nextEffectId is left alone, so
    // an id the game still holds does not soon name a new effect.
    m_backend = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    m_music = RequestedSound{};
    m_musicStarted = false;
    m_musicVoiceFile.clear();
    m_effects.stopAll();
    m_musicVolume = 1.0f;
    m_effectsVolume = 1.0f;
}

void AudioEngine::tell(AudioEvent::Kind kind, const std::string& file, bool loop, unsigned id,
                       float value) {
    if (m_listener)
        m_listener->onAudio(AudioEvent{kind, file, loop, id, value});
}

void AudioEngine::tell(AudioEvent::Kind kind, float value) {
    tell(kind, noFile(), false, 0, value);
}

void AudioEngine::preloadBackgroundMusic(const std::string& file) {
    recordRequest(file);
    tell(AudioEvent::Kind::MusicPreload, file);
    // Started music keeps its name in the slot. Otherwise the preloaded file takes it, and
    // rewindBackgroundMusic() can start it without a play call.
    if (!m_musicStarted)
        m_music.file = file;
    m_backend->preload(file);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    recordRequest(file);
    tell(AudioEvent::Kind::Music, file, loop);
    // What played stops, even when the new music cannot play.
    m_backend->stop(m_music.voice);
    m_music = RequestedSound{file, loop, false, 0};
    // Set even if the backend then returns voice 0; isBackgroundMusicPlaying() also asks the
    // backend whether the voice is active.
    m_musicStarted = true;
    m_musicVoiceFile = file;
    m_music.voice = m_backend->start(VoiceGroup::Music, file, loop, m_musicVolume);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    tell(AudioEvent::Kind::MusicStop, releaseData ? 1.0f : 0.0f);
    m_backend->stop(m_music.voice);
    // The file and loop flag stay in the slot, so a rewind can start stopped music again unless
    // its data is released below.
    m_music.voice = 0;
    m_music.paused = false;
    m_musicStarted = false;
    if (releaseData) {
        // Uses the file last started, because a preload after a stop may have put another name in
        // m_music.file.
        if (!m_musicVoiceFile.empty())
            m_backend->unload(m_musicVoiceFile);
        m_musicVoiceFile.clear();
        m_music.file.clear();
    }
}

void AudioEngine::pauseBackgroundMusic() {
    tell(AudioEvent::Kind::MusicPause);
    // The listener has already heard the call, but without started music no pause flag is set.
    if (!m_musicStarted)
        return;
    m_music.paused = true;
    m_backend->pause(m_music.voice);
}

void AudioEngine::resumeBackgroundMusic() {
    tell(AudioEvent::Kind::MusicResume);
    m_music.paused = false;
    // Needs no check for started music: after a stop the voice is 0, which backends ignore.
    m_backend->resume(m_music.voice);
}

void AudioEngine::rewindBackgroundMusic() {
    tell(AudioEvent::Kind::MusicRewind);
    if (m_music.file.empty())
        return;
    // A rewind is a stop and a new start, so the music gets a new voice, loses its pause and keeps
    // its loop flag.
    m_backend->stop(m_music.voice);
    m_music.paused = false;
    m_musicStarted = true;
    m_musicVoiceFile = m_music.file;
    m_music.voice = m_backend->start(VoiceGroup::Music, m_music.file, m_music.loop, m_musicVolume);
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return m_musicStarted && !m_music.paused && m_backend->isActive(m_music.voice);
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    tell(AudioEvent::Kind::MusicVolume, volume);
    // Kept even with no music playing, as the next start passes it on as the gain.
    m_musicVolume = volume;
    m_backend->setGain(m_music.voice, volume);
}

void AudioEngine::preloadEffect(const std::string& file) {
    recordRequest(file);
    tell(AudioEvent::Kind::EffectPreload, file);
    m_backend->preload(file);
}

void AudioEngine::unloadEffect(const std::string& file) {
    tell(AudioEvent::Kind::EffectUnload, file);
    m_backend->unload(file);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop) {
    recordRequest(file);
    // The id is taken and announced before the backend is asked, so a failed start uses one up: if
    // the second of three effects cannot play, the callers get 1, 0 and 3.
    const unsigned id = m_nextEffectId;
    // 0 means "no effect" to callers, so the counter skips it when it wraps.
    m_nextEffectId = m_nextEffectId == ~0u ? 1u : m_nextEffectId + 1;
    tell(AudioEvent::Kind::Effect, file, loop, id);
    forgetEnded();
    const VoiceId voice = m_backend->start(VoiceGroup::Effects, file, loop, m_effectsVolume);
    if (voice == 0)
        return 0;
    m_effects.start(id, file, loop, voice);
    return id;
}

void AudioEngine::pauseEffect(unsigned id) {
    tell(AudioEvent::Kind::EffectPause, noFile(), false, id);
    m_effects.setPaused(id, true);
    m_backend->pause(m_effects.voiceOf(id));
}

void AudioEngine::resumeEffect(unsigned id) {
    tell(AudioEvent::Kind::EffectResume, noFile(), false, id);
    m_effects.setPaused(id, false);
    m_backend->resume(m_effects.voiceOf(id));
}

void AudioEngine::stopEffect(unsigned id) {
    tell(AudioEvent::Kind::EffectStop, noFile(), false, id);
    // The voice must be looked up before the table drops the id, or there would be nothing left to
    // stop.
    m_backend->stop(m_effects.voiceOf(id));
    m_effects.stop(id);
}

void AudioEngine::pauseAllEffects() {
    tell(AudioEvent::Kind::EffectsPauseAll);
    for (const auto& entry : m_effects.byId())
        m_backend->pause(entry.second.voice);
    m_effects.setAllPaused(true);
}

void AudioEngine::resumeAllEffects() {
    tell(AudioEvent::Kind::EffectsResumeAll);
    for (const auto& entry : m_effects.byId())
        m_backend->resume(entry.second.voice);
    m_effects.setAllPaused(false);
}

void AudioEngine::stopAllEffects() {
    tell(AudioEvent::Kind::EffectsStopAll);
    for (const auto& entry : m_effects.byId())
        m_backend->stop(entry.second.voice);
    m_effects.stopAll();
}

void AudioEngine::stopAllEffectsBut(const std::vector<unsigned>& spared) {
    if (m_listener)
        m_listener->onAudio(
            AudioEvent{AudioEvent::Kind::EffectsStopAll, noFile(), false, 0, 0.0f, spared});
    // The ids are collected first because stopping removes entries from the map being walked. With
    // 3, 4 and 5 held and 4 and 9 spared, 3 and 5 stop.
    std::vector<unsigned> stopped;
    for (const auto& entry : m_effects.byId()) {
        if (std::find(spared.begin(), spared.end(), entry.first) == spared.end())
            stopped.push_back(entry.first);
    }
    for (unsigned id : stopped) {
        m_backend->stop(m_effects.voiceOf(id));
        m_effects.stop(id);
    }
}

void AudioEngine::setEffectsVolume(float volume) {
    tell(AudioEvent::Kind::EffectsVolume, volume);
    m_effectsVolume = volume;
    // Sounding effects change at once; later ones start with the stored volume.
    for (const auto& entry : m_effects.byId())
        m_backend->setGain(entry.second.voice, volume);
}

// Paused effects stay, since a backend reports a voice inactive only once it was stopped or has
// ended.
void AudioEngine::forgetEnded() {
    m_effects.eraseIf(
        [this](const RequestedSound& effect) { return !m_backend->isActive(effect.voice); });
}

// Not const, because it clears ended effects first. The reference is to the live table, so later
// calls change what it shows.
const std::map<unsigned, RequestedSound>& AudioEngine::effects() {
    forgetEnded();
    return m_effects.byId();
}

// Being const it cannot clear the table, so it asks the backend; an ended effect still in the
// table thus counts as inactive.
bool AudioEngine::isActive(unsigned id) const {
    const VoiceId voice = m_effects.voiceOf(id);
    return voice != 0 && m_backend->isActive(voice);
}

bool AudioEngine::isEffectPlaying(unsigned id) const {
    return m_effects.isPlaying(id) && isActive(id);
}

bool AudioEngine::isEffectPaused(unsigned id) const {
    return m_effects.isPaused(id) && isActive(id);
}

}  // namespace kiln
