/*
 * Answers the audio calls without making a sound: each one is first written to the list and then
 * applied to a small model of music, effects and volumes, which the getters read. A call is listed
 * even when it changes nothing, such as a pause with no music started. finishEffect() changes the
 * model without adding to the list.
 */
#include "audio/RecordingAudioBackend.h"

namespace kiln {

void RecordingAudioBackend::record(const char* name, const std::string& file, bool loop,
                                   unsigned id, float value) {
    m_calls.push_back(AudioCall{name, file, loop, id, value});
}

std::vector<std::string> RecordingAudioBackend::callNames() const {
    std::vector<std::string> names;
    names.reserve(m_calls.size());
    for (const AudioCall& call : m_calls)
        names.push_back(call.name);
    return names;
}

void RecordingAudioBackend::preloadMusic(const std::string& file) {
    record("preloadMusic", file);
    // While music is started, its name must stay, paused or not; a preload replaces it only when
    // nothing is started.
    if (!m_musicStarted)
        m_musicFile = file;
}

void RecordingAudioBackend::playMusic(const std::string& file, bool loop) {
    record("playMusic", file, loop);
    m_musicFile = file;
    m_musicLoop = loop;
    m_musicStarted = true;
    m_musicPaused = false;
}

void RecordingAudioBackend::stopMusic(bool releaseData) {
    record("stopMusic", {}, false, 0, releaseData ? 1.0f : 0.0f);
    // m_musicLoop is left alone, so a later rewindMusic() starts the music with the same loop
    // setting. Once the data is released the name is empty and rewindMusic() does nothing.
    m_musicStarted = false;
    m_musicPaused = false;
    if (releaseData)
        m_musicFile.clear();
}

void RecordingAudioBackend::pauseMusic() {
    record("pauseMusic");
    if (m_musicStarted)
        m_musicPaused = true;
}

void RecordingAudioBackend::resumeMusic() {
    record("resumeMusic");
    // Only the pause is lifted; music that was stopped stays stopped.
    m_musicPaused = false;
}

void RecordingAudioBackend::rewindMusic() {
    record("rewindMusic");
    if (m_musicFile.empty())
        return;
    // Rewinding also starts music that was stopped or only preloaded, and ends a pause.
    m_musicStarted = true;
    m_musicPaused = false;
}

void RecordingAudioBackend::setMusicVolume(float volume) {
    record("setMusicVolume", {}, false, 0, volume);
    m_musicVolume = volume;
}

void RecordingAudioBackend::preloadEffect(const std::string& file) {
    record("preloadEffect", file);
    m_preloadedEffects.insert(file);
}

void RecordingAudioBackend::unloadEffect(const std::string& file) {
    record("unloadEffect", file);
    // Effects already started from this file stay in the table.
    m_preloadedEffects.erase(file);
}

bool RecordingAudioBackend::playEffect(unsigned id, const std::string& file, bool loop) {
    record("playEffect", file, loop, id);
    m_effects.start(id, file, loop);
    return true;
}

void RecordingAudioBackend::pauseEffect(unsigned id) {
    record("pauseEffect", {}, false, id);
    m_effects.setPaused(id, true);
}

void RecordingAudioBackend::resumeEffect(unsigned id) {
    record("resumeEffect", {}, false, id);
    m_effects.setPaused(id, false);
}

void RecordingAudioBackend::stopEffect(unsigned id) {
    record("stopEffect", {}, false, id);
    m_effects.stop(id);
}

void RecordingAudioBackend::pauseAllEffects() {
    record("pauseAllEffects");
    // Touches only the effects held now; one started later is not paused.
    m_effects.setAllPaused(true);
}

void RecordingAudioBackend::resumeAllEffects() {
    record("resumeAllEffects");
    m_effects.setAllPaused(false);
}

void RecordingAudioBackend::stopAllEffects() {
    record("stopAllEffects");
    m_effects.stopAll();
}

void RecordingAudioBackend::setEffectsVolume(float volume) {
    record("setEffectsVolume", {}, false, 0, volume);
    // Kept exactly as given, with no clamping.
    m_effectsVolume = volume;
}

}  // namespace kiln
