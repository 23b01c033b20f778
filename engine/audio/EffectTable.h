#pragma once

#include <map>
#include <string>
#include <utility>

#include "audio/AudioBackend.h"

namespace kiln {

// A sound as the game asked for it: its file, whether it loops and whether it is paused, and
// the backend's voice that plays it (0 when none does).
struct RequestedSound {
    std::string file;
    bool loop = false;
    bool paused = false;
    VoiceId voice = 0;
};

// The effects the AudioEngine has started and not stopped, by id. Ids it does not hold are
// ignored, as the engine's calls ignore unknown or finished ids.
class EffectTable {
public:
    // Starts `id` (not paused), replacing what it held.
    void start(unsigned id, const std::string& file, bool loop, VoiceId voice) {
        m_effects[id] = RequestedSound{file, loop, false, voice};
    }
    // The voice of `id`; 0 when it is not held.
    VoiceId voiceOf(unsigned id) const;
    void setPaused(unsigned id, bool paused);
    void setAllPaused(bool paused);
    void stop(unsigned id) { m_effects.erase(id); }
    void stopAll() { m_effects.clear(); }
    // Held and not paused; held and paused.
    bool isPlaying(unsigned id) const;
    bool isPaused(unsigned id) const;
    // Removes the effects for which `drop(sound)` is true.
    template <class Predicate>
    void eraseIf(Predicate drop);

    const std::map<unsigned, RequestedSound>& byId() const { return m_effects; }

private:
    std::map<unsigned, RequestedSound> m_effects;
};

template <class Predicate>
void EffectTable::eraseIf(Predicate drop) {
    for (auto it = m_effects.begin(); it != m_effects.end();) {
        if (drop(std::as_const(it->second)))
            it = m_effects.erase(it);
        else
            ++it;
    }
}

}  // namespace kiln
