#pragma once

#include "Trace.h"
#include "audio/AudioListener.h"

namespace tuvrina::player {

// The audio engine's listener in the player: writes the sound events to the trace (music,
// music-stop, music-pause, music-resume, effect, effect-stop, effect-pause, effect-resume,
// effects-stop-all, effects-pause-all, effects-resume-all and volume), each as the game asks
// for it, before it plays. The trace must outlive the listener.
class AudioTrace final : public kiln::AudioListener {
public:
    explicit AudioTrace(const Trace& trace) : m_trace(trace) {}

    void onAudio(const kiln::AudioEvent& event) override;

private:
    const Trace& m_trace;
};

}  // namespace tuvrina::player
