#pragma once

#include <map>
#include <string>

#include "audio/MixingAudioBackend.h"

namespace tuvrina::web {

// The engine's sound in the browser: the desktop's mixer (kiln::MixingAudioBackend, so the
// same voices, volumes, headroom and limiter) fed with the pack's MP3 and M4A files as the
// browser decodes them, its mix pulled by the page's Web Audio output (library_tuvrina.js).
//
// The browser decodes asynchronously: a sound asked for before its decoding has finished
// waits (its voice is held, paused, resumed and stopped as the game asks) and starts once it
// is ready. The browser lets sound start only after the first touch or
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
    // Starts the voices that waited for a decoding that has finished.
    void startReady();

    void preload(const std::string& file) override;
    void unload(const std::string& file) override;
    kiln::VoiceId start(kiln::VoiceGroup group, const std::string& file, bool loop,
                        float gain) override;
    void stop(kiln::VoiceId voice) override;
    void pause(kiln::VoiceId voice) override;
    void resume(kiln::VoiceId voice) override;
    void setGain(kiln::VoiceId voice, float gain) override;
    bool isActive(kiln::VoiceId voice) const override;

private:
    // A voice that waits for its file's decoding.
    struct Waiting {
        kiln::VoiceGroup group = kiln::VoiceGroup::Effects;
        std::string file;
        bool loop = false;
        float gain = 1.0f;
        bool paused = false;
    };

    // True when `file` is still being decoded (its decoding is started on the first ask).
    static bool decoding(const std::string& file);

    std::map<kiln::VoiceId, Waiting> m_waiting;
};

}  // namespace tuvrina::web
