#pragma once

#include <string>
#include <vector>

namespace kiln {

// What the game asked of the AudioEngine, one event per call, told before the backend plays
// it. Calls with unknown effect ids are told too (the game made them).
struct AudioEvent {
    enum class Kind {
        MusicPreload,  // file
        Music,         // file, loop
        MusicStop,     // value: 1 when the music's data is released, else 0
        MusicPause,
        MusicResume,
        MusicRewind,
        MusicVolume,     // value
        EffectPreload,   // file
        EffectUnload,    // file
        Effect,          // file, loop, id
        EffectStop,      // id
        EffectPause,     // id
        EffectResume,    // id
        EffectsStopAll,  // spared: the effects it lets play on (none: every effect stops)
        EffectsPauseAll,
        EffectsResumeAll,
        EffectsVolume,  // value
    };
    Kind kind;
    const std::string& file;
    bool loop = false;
    unsigned id = 0;
    float value = 0.0f;
    std::vector<unsigned> spared = {};
};

// Hears every call made on the AudioEngine: the tests' recording and the player's trace.
class AudioListener {
public:
    virtual ~AudioListener() = default;
    virtual void onAudio(const AudioEvent& event) = 0;

protected:
    AudioListener() = default;
    AudioListener(const AudioListener&) = default;
    AudioListener& operator=(const AudioListener&) = default;
};

}  // namespace kiln
