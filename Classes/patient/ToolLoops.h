#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A tool's looping sound: armed by the tool's pick, started by the next playPending.
struct PatientLoopSound {
    std::string file;
    bool soundPending = false;
    // Effect id of the running loop (0 before it first started).
    unsigned id = 0;
    // Whether the loop sounds: started and not paused since (a tool whose loop follows its
    // work pauses and resumes it only when this changes).
    bool playing = false;
};

// The looping sounds of a treatment scene, sent to the engine's audio engine: the tools' loops
// (armed by a pick, started by the next function_PlayEffects, and paused and resumed with the
// work of a tool whose loop follows it) and the loops the scene starts itself. All of them end
// with the scene (endAll at its exit).
class ToolLoops {
public:
    // The tools' loops, filled by the scene.
    std::vector<PatientLoopSound> sounds;

    // Starts every armed loop.
    void playPending();
    // Loop `index` after a move that worked a target (`worked`) or none: armed, it starts
    // (with every armed loop) on the first working move; started, it resumes if paused and
    // pauses if playing. Nothing is sent while its state stays.
    void settle(std::size_t index, bool worked);
    // Starts `file` looped as one of the scene's own loops; its id is kept until stopAll.
    unsigned playOwn(const std::string& file);
    // Stops every effect but the spared ones; the own loops started so far have ended with
    // them.
    void stopAll();
    // A reward or reaction sound just started, which the scene's stop-alls let play until the
    // next touch begins (they are there to end the tools' loops, and would cut it in the step
    // or the drag that started it).
    void spare(unsigned id);
    // A new touch (or a new reward in place of the last): what was spared can be stopped
    // again.
    void endSpared() { m_spared.clear(); }
    const std::vector<unsigned>& spared() const { return m_spared; }
    // Stops each own loop and each tool loop by its id (other sounds are left alone).
    void endAll();

private:
    // Effect ids of the own loops started since the last stopAll.
    std::vector<unsigned> m_ownIds;
    std::vector<unsigned> m_spared;
};
