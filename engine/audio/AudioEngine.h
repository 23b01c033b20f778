#pragma once

// Threads (module audio): the GL thread calls the AudioEngine and, through it, the backend.
// A backend that plays on a thread of its own (a device's mixer) guards what it shares with
// that thread itself.

#include <memory>
#include <string>

#include "audio/AudioBackend.h"

namespace kiln {

// The game's sound: one background music and any number of effects, played by a replaceable
// backend (silent by default). Every file name asked for is recorded in
// FileUtils::requestedNames() so the asset checks see the sounds too, and each file is probed
// when first asked for (probeSoundFile): a missing, empty or corrupt sound gives one log line
// naming it, then silence, with every backend.
class AudioEngine {
public:
    // The engine's (base/Engine.h), made on first use; never null.
    static AudioEngine* getInstance();
    // Drops the backend and forgets which files were probed; the next getInstance() starts
    // again with a silent one.
    static void destroyInstance();

    // Takes ownership; null installs the silent backend. Effect ids keep counting.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *m_backend; }
    // The backend as its concrete type, or null when it is another one.
    template <class T>
    T* backendAs() {
        return dynamic_cast<T*>(m_backend.get());
    }

    void preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    // Volumes are kept as given; 10.0 is the game's "on", 0 its "off".
    float getBackgroundMusicVolume() const;
    void setBackgroundMusicVolume(float volume);

    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);
    // Returns the effect's id (never 0), or 0 when the backend cannot play the file.
    unsigned playEffect(const std::string& file, bool loop = false);
    // Unknown ids (0 included) are ignored.
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    float getEffectsVolume() const;
    void setEffectsVolume(float volume);

    AudioEngine();

private:
    // The engine's deleter: deletes the engine and forgets which files were probed.
    static void destroy(void* object);
    std::unique_ptr<AudioBackend> m_backend;
    unsigned m_nextEffectId = 1;
};

}  // namespace kiln
