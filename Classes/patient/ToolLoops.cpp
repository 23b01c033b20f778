/*
 * Drives looped effects through the ids that the audio engine returns. A tool's loop goes from
 * armed to playing, and settle then switches it between playing and paused; the scene's own loops
 * are just remembered by id for endAll.
 */
#include "ToolLoops.h"

#include "SceneKit.h"
#include "audio/AudioEngine.h"

void ToolLoops::playPending() {
    for (PatientLoopSound& loop : sounds) {
        if (loop.soundPending) {
            loop.id = SceneKit::audio()->playEffect(loop.file, true);
            loop.soundPending = false;
            loop.playing = true;
        }
    }
}

void ToolLoops::settle(std::size_t index, bool worked) {
    if (index >= sounds.size())
        return;
    PatientLoopSound& loop = sounds[index];
    if (loop.soundPending) {
        // Started on the first move that works a target; until then there is nothing to pause.
        if (worked)
            playPending();
        return;
    }
    // Id 0 means there is no effect to address. The second test drops repeats: ten working moves
    // in a row after a pause send one resume.
    if (loop.id == 0 || worked == loop.playing)
        return;
    if (worked)
        SceneKit::audio()->resumeEffect(loop.id);
    else
        SceneKit::audio()->pauseEffect(loop.id);
    loop.playing = worked;
}

unsigned ToolLoops::playOwn(const std::string& file) {
    const unsigned id = SceneKit::audio()->playEffect(file, true);
    m_ownIds.push_back(id);
    return id;
}

void ToolLoops::stopAll() {
    // The spared ids stay listed, so further stop-alls let them play too, until endSpared.
    if (m_spared.empty())
        SceneKit::audio()->stopAllEffects();
    else
        SceneKit::audio()->stopAllEffectsBut(m_spared);
    m_ownIds.clear();
}

void ToolLoops::spare(unsigned id) {
    if (id != 0)
        m_spared.push_back(id);
}

void ToolLoops::endAll() {
    for (unsigned id : m_ownIds) {
        if (id != 0)
            SceneKit::audio()->stopEffect(id);
    }
    m_ownIds.clear();
    for (PatientLoopSound& loop : sounds) {
        if (loop.id != 0)
            SceneKit::audio()->stopEffect(loop.id);
        // With id 0 a later settle sends nothing for this loop until it has been armed and started
        // again.
        loop.id = 0;
        loop.playing = false;
    }
}
