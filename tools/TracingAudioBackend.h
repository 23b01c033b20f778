#pragma once

#include <memory>

#include "Trace.h"
#include "audio/AudioBackend.h"

namespace tuvrina::player {

// Passes every call on to the backend that plays (the desktop mixer or the silent one) and
// writes the sound events to the trace: music, music-stop, music-pause, music-resume, effect,
// effect-stop, effect-pause, effect-resume, effects-stop-all, effects-pause-all,
// effects-resume-all and volume. The trace must outlive the backend.
class TracingAudioBackend final : public kiln::AudioBackend {
public:
    TracingAudioBackend(std::unique_ptr<kiln::AudioBackend> inner, const Trace& trace);

    kiln::AudioBackend& inner() { return *m_inner; }

    void preloadMusic(const std::string& file) override;
    void playMusic(const std::string& file, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void rewindMusic() override;
    bool isMusicPlaying() const override;
    float musicVolume() const override;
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
    float effectsVolume() const override;
    void setEffectsVolume(float volume) override;

private:
    void plain(const char* event) const;
    void withId(const char* event, unsigned id) const;

    std::unique_ptr<kiln::AudioBackend> m_inner;
    const Trace& m_trace;
};

}  // namespace tuvrina::player
