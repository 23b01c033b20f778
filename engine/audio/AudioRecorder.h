#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "audio/AudioListener.h"

namespace kiln {

// One call made on the AudioEngine, named as the backend call it once was ("playMusic",
// "playEffect", "setEffectsVolume", ...) with its arguments (empty or 0 where the call has
// none; volumes in `value`, and stopMusic's releaseData as 1 or 0 in `value`).
struct AudioCall {
    std::string name;
    std::string file;
    bool loop = false;
    unsigned id = 0;
    float value = 0.0f;
    bool operator==(const AudioCall&) const = default;
};

// The tests' listener: keeps every call in order, and reads back the state they led to from
// the engine it listens to (which must outlive it; it is usually the engine's own listener).
class AudioRecorder final : public AudioListener {
public:
    explicit AudioRecorder(AudioEngine& engine) : m_engine(engine) {}

    void onAudio(const AudioEvent& event) override;

    const std::vector<AudioCall>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    // The call names in order, for compact expectations.
    std::vector<std::string> callNames() const;

    const std::string& musicFile() const { return m_engine.musicFile(); }
    bool isMusicPlaying() const { return m_engine.isBackgroundMusicPlaying(); }
    bool isMusicPaused() const { return m_engine.isMusicPaused(); }
    bool isMusicLooping() const { return m_engine.isMusicLooping(); }
    float musicVolume() const { return m_engine.getBackgroundMusicVolume(); }
    float effectsVolume() const { return m_engine.getEffectsVolume(); }
    // Effects started and neither stopped nor ended, by id.
    const std::map<unsigned, RequestedSound>& effects() const { return m_engine.effects(); }
    bool isEffectPlaying(unsigned id) const { return m_engine.isEffectPlaying(id); }
    bool isEffectPaused(unsigned id) const { return m_engine.isEffectPaused(id); }
    // Effects preloaded and not unloaded since.
    const std::set<std::string>& preloadedEffects() const { return m_preloadedEffects; }

private:
    AudioEngine& m_engine;
    std::vector<AudioCall> m_calls;
    std::set<std::string> m_preloadedEffects;
};

}  // namespace kiln
