#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kiln {

// A sound as the game asked for it: its file, whether it loops and whether it is paused.
struct RequestedSound {
    std::string file;
    bool loop = false;
    bool paused = false;
};

// The effects a backend keeps track of itself, by id. Ids it does not hold are ignored, as
// AudioBackend's calls ignore unknown or finished ids. The recording backend keeps the effects
// started and not stopped in one; the browser's keeps those that wait for their decoding.
class EffectTable {
public:
    // Starts `id` (not paused), replacing what it held.
    void start(unsigned id, const std::string& file, bool loop) {
        m_effects[id] = RequestedSound{file, loop, false};
    }
    void setPaused(unsigned id, bool paused);
    void setAllPaused(bool paused);
    void stop(unsigned id) { m_effects.erase(id); }
    void stopAll() { m_effects.clear(); }
    // Held and not paused; held and paused.
    bool isPlaying(unsigned id) const;
    bool isPaused(unsigned id) const;
    // Removes the effects for which `take(sound)` is true and returns them, by id in id order.
    template <class Predicate>
    std::vector<std::pair<unsigned, RequestedSound>> takeIf(Predicate take);

    const std::map<unsigned, RequestedSound>& byId() const { return m_effects; }

private:
    std::map<unsigned, RequestedSound> m_effects;
};

template <class Predicate>
std::vector<std::pair<unsigned, RequestedSound>> EffectTable::takeIf(Predicate take) {
    std::vector<std::pair<unsigned, RequestedSound>> taken;
    for (auto it = m_effects.begin(); it != m_effects.end();) {
        if (!take(std::as_const(it->second))) {
            ++it;
            continue;
        }
        taken.emplace_back(it->first, it->second);
        it = m_effects.erase(it);
    }
    return taken;
}

}  // namespace kiln
