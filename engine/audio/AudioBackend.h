#pragma once

#include <string>

namespace kiln {

// What plays the sounds behind the AudioEngine: the silent default, the recording backend of
// the tests and the trace, a real mixer on the desktop. File names are the names the game
// gave (a backend that reads files resolves them through FileUtils). Volumes are kept as
// given (the game uses 10.0 for "on"); a mixer clamps them only when it applies them.
// Effect ids are chosen by the AudioEngine, never 0.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual void preloadMusic(const std::string& file) = 0;
    virtual void playMusic(const std::string& file, bool loop) = 0;
    // `releaseData` also forgets the loaded music.
    virtual void stopMusic(bool releaseData) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // Restarts the current music from its beginning.
    virtual void rewindMusic() = 0;
    // True while music is sounding (playing and not paused).
    virtual bool isMusicPlaying() const = 0;
    virtual float musicVolume() const = 0;
    virtual void setMusicVolume(float volume) = 0;

    virtual void preloadEffect(const std::string& file) = 0;
    virtual void unloadEffect(const std::string& file) = 0;
    // Starts an effect under `id`; false when the sound cannot be played.
    virtual bool playEffect(unsigned id, const std::string& file, bool loop) = 0;
    // Unknown or finished ids are ignored.
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual float effectsVolume() const = 0;
    virtual void setEffectsVolume(float volume) = 0;

protected:
    AudioBackend() = default;
    AudioBackend(const AudioBackend&) = default;
    AudioBackend& operator=(const AudioBackend&) = default;
};

// Plays nothing; keeps only the volumes so they read back as set.
class NullAudioBackend final : public AudioBackend {
public:
    void preloadMusic(const std::string&) override {}
    void playMusic(const std::string&, bool) override {}
    void stopMusic(bool) override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void rewindMusic() override {}
    bool isMusicPlaying() const override { return false; }
    float musicVolume() const override { return m_musicVolume; }
    void setMusicVolume(float volume) override { m_musicVolume = volume; }

    void preloadEffect(const std::string&) override {}
    void unloadEffect(const std::string&) override {}
    bool playEffect(unsigned, const std::string&, bool) override { return true; }
    void pauseEffect(unsigned) override {}
    void resumeEffect(unsigned) override {}
    void stopEffect(unsigned) override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void stopAllEffects() override {}
    float effectsVolume() const override { return m_effectsVolume; }
    void setEffectsVolume(float volume) override { m_effectsVolume = volume; }

private:
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
};

}  // namespace kiln
