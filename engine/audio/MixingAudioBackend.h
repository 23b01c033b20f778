#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "audio/AudioBackend.h"
#include "audio/SoundMixer.h"

namespace kiln {

// Plays the game's sound through one SoundMixer: files decoded by the platform's decoder
// (cached by name), voices started, paused and stopped as the game asks, volumes applied
// (0..10, clamped to 0..1: 10.0 is full level). render() pulls the mix; who calls it decides
// the clock: a sound device's callback, or the player once per simulated frame.
//
// A file that cannot be decoded is reported once (reportBadSound) and plays nothing. A
// subclass whose render() runs on another thread overrides lockMixer()/unlockMixer().
class MixingAudioBackend : public AudioBackend {
public:
    // Decodes the file at `path` to stereo float at `rate` Hz; null with `why` set when it
    // cannot.
    using Decoder = std::function<std::shared_ptr<const DecodedSound>(const std::string& path,
                                                                      int rate, std::string* why)>;

    MixingAudioBackend(Decoder decoder, int rate);
    ~MixingAudioBackend() override = default;
    MixingAudioBackend(const MixingAudioBackend&) = delete;
    MixingAudioBackend& operator=(const MixingAudioBackend&) = delete;

    int rate() const { return m_rate; }
    // Fills `frames` stereo frames of `out` with the mix (under the mixer's lock).
    void render(float* out, int frames);

    void preloadMusic(const std::string& file) override;
    void playMusic(const std::string& file, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void rewindMusic() override;
    bool isMusicPlaying() const override;
    float musicVolume() const override { return m_musicVolume; }
    void setMusicVolume(float volume) override;

    void preloadEffect(const std::string& file) override;
    void unloadEffect(const std::string& file) override;
    bool playEffect(unsigned id, const std::string& file, bool loop) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    float effectsVolume() const override { return m_effectsVolume; }
    void setEffectsVolume(float volume) override;

protected:
    // Called around every use of the mixer. The default does nothing.
    virtual void lockMixer() const {}
    virtual void unlockMixer() const {}

private:
    std::shared_ptr<const DecodedSound> load(const std::string& file);
    // Runs `change` on the mixer between lockMixer() and unlockMixer().
    template <class F>
    auto locked(F&& change) const;

    Decoder m_decoder;
    int m_rate;
    std::map<std::string, std::shared_ptr<const DecodedSound>> m_cache;
    std::set<std::string> m_failed;
    std::string m_musicFile;
    mutable SoundMixer m_mixer;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
};

}  // namespace kiln
