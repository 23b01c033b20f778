#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "audio/AudioBackend.h"
#include "audio/EffectTable.h"

namespace kiln {

// One call made on the backend: the backend method's name ("playMusic", "playEffect",
// "setEffectsVolume", ...) and its arguments (empty or 0 where the call has none; volumes
// in `value`, and stopMusic's releaseData as 1 or 0 in `value`).
struct AudioCall {
    std::string name;
    std::string file;
    bool loop = false;
    unsigned id = 0;
    float value = 0.0f;
    bool operator==(const AudioCall&) const = default;
};

// Plays nothing, but keeps every call in order and the state they lead to, for the tests and
// the player's trace. Effects never end by themselves; finishEffect() ends a one-shot.
class RecordingAudioBackend final : public AudioBackend {
public:
    using Effect = RequestedSound;

    const std::vector<AudioCall>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    // The call names in order, for compact expectations.
    std::vector<std::string> callNames() const;

    // Last music played or preloaded (kept when stopped unless its data was released).
    const std::string& musicFile() const { return m_musicFile; }
    bool isMusicPaused() const { return m_musicStarted && m_musicPaused; }
    bool isMusicLooping() const { return m_musicLoop; }
    // Effects started and not stopped, by id.
    const std::map<unsigned, Effect>& effects() const { return m_effects.byId(); }
    bool isEffectPlaying(unsigned id) const { return m_effects.isPlaying(id); }
    bool isEffectPaused(unsigned id) const { return m_effects.isPaused(id); }
    const std::set<std::string>& preloadedEffects() const { return m_preloadedEffects; }
    // Simulates the natural end of an effect.
    void finishEffect(unsigned id) { m_effects.stop(id); }

    void preloadMusic(const std::string& file) override;
    void playMusic(const std::string& file, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void rewindMusic() override;
    bool isMusicPlaying() const override { return m_musicStarted && !m_musicPaused; }
    float musicVolume() const override { return m_musicVolume; }
    void setMusicVolume(float volume) override;

    void preloadEffect(const std::string& file) override;
    void unloadEffect(const std::string& file) override;
    bool playEffect(unsigned id, const std::string& file, bool loop) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    float effectsVolume() const override { return m_effectsVolume; }
    void setEffectsVolume(float volume) override;

private:
    void record(const char* name, const std::string& file = {}, bool loop = false, unsigned id = 0,
                float value = 0.0f);

    std::vector<AudioCall> m_calls;
    std::string m_musicFile;
    bool m_musicStarted = false;
    bool m_musicPaused = false;
    bool m_musicLoop = false;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
    EffectTable m_effects;
    std::set<std::string> m_preloadedEffects;
};

}  // namespace kiln
