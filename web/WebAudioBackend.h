#pragma once

#include <string>

#include "audio/EffectTable.h"
#include "audio/MixingAudioBackend.h"

namespace tuvrina::web {

// The engine's sound in the browser: the desktop's mixer (kiln::MixingAudioBackend, so the
// same voices, volumes, headroom and limiter) fed with the pack's MP3 and M4A files as the
// browser decodes them, its mix pulled by the page's Web Audio output (library_tuvrina.js).
//
// The browser decodes asynchronously: a sound asked for before its decoding has finished
// waits (music, loops and effects keep their id, pause and stop as the game changes them)
// and starts once it is ready. The browser lets sound start only after the first touch or
// key; single effects asked for before then are skipped, music and loops start when the
// sound does.
class WebAudioBackend final : public kiln::MixingAudioBackend {
public:
    // The page's audio output decides the rate.
    WebAudioBackend();
    ~WebAudioBackend() override;
    WebAudioBackend(const WebAudioBackend&) = delete;
    WebAudioBackend& operator=(const WebAudioBackend&) = delete;

    // The backend the page's output and decoder call back into (null when there is none).
    static WebAudioBackend* instance();
    // Starts the sounds that waited for a decoding that has finished.
    void startReady();

    void preloadMusic(const std::string& file) override;
    void playMusic(const std::string& file, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;

    void preloadEffect(const std::string& file) override;
    void unloadEffect(const std::string& file) override;
    bool playEffect(unsigned id, const std::string& file, bool loop) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;

private:
    // True when `file` is still being decoded (its decoding is started on the first ask).
    static bool decoding(const std::string& file);

    std::string m_musicFile;  // the music last given to the mixer
    bool m_musicWaits = false;
    // What waits for its decoding: the music (while m_musicWaits) and effects by id.
    kiln::RequestedSound m_music;
    kiln::EffectTable m_effects;
};

}  // namespace tuvrina::web
