/*
 * Wraps another audio backend: a call that starts, stops, pauses or resumes sound, or sets a
 * volume, first writes its event and then goes to the inner backend. Preloading, unloading,
 * rewinding and the queries are passed on without an event. No playback state is kept here, so
 * answers come straight from the inner backend.
 */
#include "TracingAudioBackend.h"

namespace tuvrina::player {

// A null inner backend is replaced by the silent one, so m_inner is set from here on and the
// methods use it without a check.
TracingAudioBackend::TracingAudioBackend(std::unique_ptr<kiln::AudioBackend> inner,
                                         const Trace& trace)
    : m_inner(inner ? std::move(inner) : std::make_unique<kiln::NullAudioBackend>()),
      m_trace(trace) {}

// Testing enabled() first avoids reading the clock and building an object that write() would throw
// away.
void TracingAudioBackend::plain(const char* event) const {
    if (m_trace.enabled())
        m_trace.write(m_trace.event(event));
}

void TracingAudioBackend::withId(const char* event, unsigned id) const {
    if (m_trace.enabled())
        m_trace.write(m_trace.event(event).add("id", id));
}

void TracingAudioBackend::preloadMusic(const std::string& file) {
    m_inner->preloadMusic(file);
}

// The event goes out before the call, so it precedes anything the inner backend does, and it
// records the request, not its success.
void TracingAudioBackend::playMusic(const std::string& file, bool loop) {
    if (m_trace.enabled())
        m_trace.write(m_trace.event("music").add("file", file).add("loop", loop));
    m_inner->playMusic(file, loop);
}

// The event is the same whether or not the data is released.
void TracingAudioBackend::stopMusic(bool releaseData) {
    plain("music-stop");
    m_inner->stopMusic(releaseData);
}

void TracingAudioBackend::pauseMusic() {
    plain("music-pause");
    m_inner->pauseMusic();
}

void TracingAudioBackend::resumeMusic() {
    plain("music-resume");
    m_inner->resumeMusic();
}

void TracingAudioBackend::rewindMusic() {
    m_inner->rewindMusic();
}

bool TracingAudioBackend::isMusicPlaying() const {
    return m_inner->isMusicPlaying();
}

float TracingAudioBackend::musicVolume() const {
    return m_inner->musicVolume();
}

// The volume is traced as the game gave it. Music and effects share the "volume" event and differ
// by the field that carries the number.
void TracingAudioBackend::setMusicVolume(float volume) {
    if (m_trace.enabled())
        m_trace.write(m_trace.event("volume").add("music", volume));
    m_inner->setMusicVolume(volume);
}

void TracingAudioBackend::preloadEffect(const std::string& file) {
    m_inner->preloadEffect(file);
}

void TracingAudioBackend::unloadEffect(const std::string& file) {
    m_inner->unloadEffect(file);
}

// An effect that the inner backend refuses is traced too; the refusal shows only in the returned
// value.
bool TracingAudioBackend::playEffect(unsigned id, const std::string& file, bool loop) {
    if (m_trace.enabled())
        m_trace.write(m_trace.event("effect").add("file", file).add("loop", loop).add("id", id));
    return m_inner->playEffect(id, file, loop);
}

void TracingAudioBackend::pauseEffect(unsigned id) {
    withId("effect-pause", id);
    m_inner->pauseEffect(id);
}

void TracingAudioBackend::resumeEffect(unsigned id) {
    withId("effect-resume", id);
    m_inner->resumeEffect(id);
}

void TracingAudioBackend::stopEffect(unsigned id) {
    withId("effect-stop", id);
    m_inner->stopEffect(id);
}

void TracingAudioBackend::pauseAllEffects() {
    plain("effects-pause-all");
    m_inner->pauseAllEffects();
}

void TracingAudioBackend::resumeAllEffects() {
    plain("effects-resume-all");
    m_inner->resumeAllEffects();
}

void TracingAudioBackend::stopAllEffects() {
    plain("effects-stop-all");
    m_inner->stopAllEffects();
}

float TracingAudioBackend::effectsVolume() const {
    return m_inner->effectsVolume();
}

void TracingAudioBackend::setEffectsVolume(float volume) {
    if (m_trace.enabled())
        m_trace.write(m_trace.event("volume").add("effects", volume));
    m_inner->setEffectsVolume(volume);
}

}  // namespace tuvrina::player
