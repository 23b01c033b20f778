#pragma once

// Threads (module audio): the GL thread calls the AudioEngine and, through it, the backend.
// A backend that plays on a thread of its own (a device's mixer) guards what it shares with
// that thread itself.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioBackend.h"
#include "audio/AudioListener.h"
#include "audio/EffectTable.h"

namespace kiln {

// The game's sound: one background music and any number of effects under two volumes. The
// engine holds that state (the music slot, the volumes, the effects by id with their loop and
// pause flags); a replaceable backend (silent by default) plays it as voices, and one listener
// hears every call (the tests' recording, the player's trace). Every file name asked for is
// recorded in FileUtils::requestedNames() so the asset checks see the sounds too, and each
// file is probed when first asked for (probeSoundFile): a missing, empty or corrupt sound
// gives one log line naming it, then silence, with every backend.
class AudioEngine {
public:
    // The engine's (base/Engine.h), made on first use; never null.
    static AudioEngine* getInstance();
    // Drops the backend and the listener and forgets which files were probed; the next
    // getInstance() starts again with a silent backend.
    static void destroyInstance();

    // Takes ownership; null installs the silent backend. What played stops and the state
    // starts afresh (volumes 1.0, no music, no effects); effect ids keep counting.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *m_backend; }
    // The backend as its concrete type, or null when it is another one.
    template <class T>
    T* backendAs() {
        return dynamic_cast<T*>(m_backend.get());
    }
    // Takes ownership; null removes it.
    void setListener(std::unique_ptr<AudioListener> listener) { m_listener = std::move(listener); }
    template <class T>
    T* listenerAs() {
        return dynamic_cast<T*>(m_listener.get());
    }

    void preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop = false);
    // `releaseData` also forgets the loaded music.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // Starts the loaded music again from its beginning (stopped music too).
    void rewindBackgroundMusic();
    // True while music is sounding: started, not paused, not stopped and not at its end.
    bool isBackgroundMusicPlaying() const;
    // Volumes are kept as given; 10.0 is the game's "on", 0 its "off".
    float getBackgroundMusicVolume() const { return m_musicVolume; }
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
    // Stops every effect but those of `spared` (ids that are not held are ignored): a step
    // that starts a sound and then stops every effect lets that sound play.
    void stopAllEffectsBut(const std::vector<unsigned>& spared);
    float getEffectsVolume() const { return m_effectsVolume; }
    void setEffectsVolume(float volume);

    // The state the calls led to. The music last played or preloaded (kept when stopped
    // unless its data was released); whether it loops; whether it is paused (started music
    // only).
    const std::string& musicFile() const { return m_music.file; }
    bool isMusicLooping() const { return m_music.loop; }
    bool isMusicPaused() const { return m_musicStarted && m_music.paused; }
    // The effects started and neither stopped nor ended, by id.
    const std::map<unsigned, RequestedSound>& effects();
    // Held, not ended, and not paused; held, not ended, and paused.
    bool isEffectPlaying(unsigned id) const;
    bool isEffectPaused(unsigned id) const;

    AudioEngine();

private:
    void tell(AudioEvent::Kind kind, const std::string& file, bool loop = false, unsigned id = 0,
              float value = 0.0f);
    void tell(AudioEvent::Kind kind, float value = 0.0f);
    bool isActive(unsigned id) const;
    // Drops the effects whose one-shot voice has reached its end.
    void forgetEnded();

    // The engine's deleter: deletes the engine and forgets which files were probed.
    static void destroy(void* object);
    std::unique_ptr<AudioBackend> m_backend;
    std::unique_ptr<AudioListener> m_listener;
    RequestedSound m_music;
    bool m_musicStarted = false;
    std::string m_musicVoiceFile;  // the file of the music last started
    EffectTable m_effects;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
    unsigned m_nextEffectId = 1;
};

}  // namespace kiln
