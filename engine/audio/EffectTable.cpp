/*
 * Reads and changes the held effects by id, using find() rather than operator[] so that an unknown
 * id never adds an entry.
 */
#include "audio/EffectTable.h"

namespace kiln {

VoiceId EffectTable::voiceOf(unsigned id) const {
    const auto it = m_effects.find(id);
    return it != m_effects.end() ? it->second.voice : 0;
}

void EffectTable::setPaused(unsigned id, bool paused) {
    if (const auto it = m_effects.find(id); it != m_effects.end())
        it->second.paused = paused;
}

void EffectTable::setAllPaused(bool paused) {
    for (auto& entry : m_effects)
        entry.second.paused = paused;
}

// False for an unknown id, as isPaused() is too, so one is not the opposite of the other.
bool EffectTable::isPlaying(unsigned id) const {
    const auto it = m_effects.find(id);
    return it != m_effects.end() && !it->second.paused;
}

bool EffectTable::isPaused(unsigned id) const {
    const auto it = m_effects.find(id);
    return it != m_effects.end() && it->second.paused;
}

}  // namespace kiln
