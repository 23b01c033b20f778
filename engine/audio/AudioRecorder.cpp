/*
 * Turns each AudioEvent into an AudioCall and appends it to a list, so that a test can compare
 * what the game asked for with what it expects. Beside the list it keeps one piece of state of its
 * own, the set of preloaded effect files, which clearing the calls leaves as it is.
 */
#include "audio/AudioRecorder.h"

namespace kiln {

namespace {

const char* callName(AudioEvent::Kind kind) {
    using Kind = AudioEvent::Kind;
    switch (kind) {
        case Kind::MusicPreload:
            return "preloadMusic";
        case Kind::Music:
            return "playMusic";
        case Kind::MusicStop:
            return "stopMusic";
        case Kind::MusicPause:
            return "pauseMusic";
        case Kind::MusicResume:
            return "resumeMusic";
        case Kind::MusicRewind:
            return "rewindMusic";
        case Kind::MusicVolume:
            return "setMusicVolume";
        case Kind::EffectPreload:
            return "preloadEffect";
        case Kind::EffectUnload:
            return "unloadEffect";
        case Kind::Effect:
            return "playEffect";
        case Kind::EffectStop:
            return "stopEffect";
        case Kind::EffectPause:
            return "pauseEffect";
        case Kind::EffectResume:
            return "resumeEffect";
        case Kind::EffectsStopAll:
            return "stopAllEffects";
        case Kind::EffectsPauseAll:
            return "pauseAllEffects";
        case Kind::EffectsResumeAll:
            return "resumeAllEffects";
        case Kind::EffectsVolume:
            return "setEffectsVolume";
    }
    // The switch has no default, so a compiler can warn when a new Kind lacks a case; only a value
    // outside the enumerators gets here.
    return "?";
}

}  // namespace

void AudioRecorder::onAudio(const AudioEvent& event) {
    // The file name is copied because the event holds just a reference to it. `spared` is not
    // kept, so stopAllEffects looks the same with or without spared ids.
    m_calls.push_back(
        AudioCall{callName(event.kind), event.file, event.loop, event.id, event.value});
    // Preloads are not counted: after two preloads of a file, one unload removes it.
    if (event.kind == AudioEvent::Kind::EffectPreload)
        m_preloadedEffects.insert(event.file);
    else if (event.kind == AudioEvent::Kind::EffectUnload)
        m_preloadedEffects.erase(event.file);
}

std::vector<std::string> AudioRecorder::callNames() const {
    std::vector<std::string> names;
    names.reserve(m_calls.size());
    for (const AudioCall& call : m_calls)
        names.push_back(call.name);
    return names;
}

}  // namespace kiln
