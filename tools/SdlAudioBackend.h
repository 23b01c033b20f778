#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "SoundDecoder.h"
#include "SoundMixer.h"
#include "audio/AudioBackend.h"

namespace tuvrina::player {

// Real sound on the desktop: files decoded by ffmpeg's libraries (cached by name) and mixed
// (SoundMixer) in SDL2's audio callback, under the game's volumes (0..10, clamped to 0..1
// when applied: 10.0 is full level).
//
// Where no sound device can be opened SDL's dummy driver is used: the game runs silent, with
// one log line saying so. A file that cannot be decoded gives one log line (once per file)
// and plays nothing. All calls come from the game's thread; the mixer runs on SDL's.
class SdlAudioBackend final : public kiln::AudioBackend {
public:
    // Opens the audio device (starting SDL's audio subsystem). Never null.
    static std::unique_ptr<SdlAudioBackend> create();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // True when a real device plays (false on the dummy driver or without audio at all).
    bool hasDevice() const { return m_realDevice; }
    // Sample rate of the device (the rate sounds are decoded to).
    int rate() const { return m_rate; }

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

    // The device's callback: the mix of everything playing, `bytes` of stereo float.
    void fill(unsigned char* stream, int bytes);

private:
    SdlAudioBackend() = default;
    std::shared_ptr<const DecodedSound> load(const std::string& file);
    // Runs `change` on the mixer with the device's callback held off.
    template <class F>
    auto locked(F&& change) const;

    std::uint32_t m_device = 0;
    bool m_realDevice = false;
    int m_rate = 44100;
    std::map<std::string, std::shared_ptr<const DecodedSound>> m_cache;
    std::map<std::string, bool> m_failed;
    std::string m_musicFile;
    mutable SoundMixer m_mixer;  // shared with the callback, under the device lock
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
};

}  // namespace tuvrina::player
