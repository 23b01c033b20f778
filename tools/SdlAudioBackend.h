#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "SoundDecoder.h"
#include "audio/AudioBackend.h"

namespace tuvrina::player {

// Real sound on the desktop: files decoded by ffmpeg's libraries (cached by name), mixed in
// SDL2's audio callback: one music voice and any number of effect voices, each looping or
// once, paused or playing, under the music and effects volumes (the game's 0..10 scale,
// clamped to 0..1 when applied: 10.0 is full level).
//
// Where no sound device can be opened SDL's dummy driver is used: the game runs silent, with
// one log line saying so. A file that cannot be decoded gives one log line (once per file)
// and plays nothing. All calls come from the game's thread; the mixer runs on SDL's.
class SdlAudioBackend final : public kiln::AudioBackend {
public:
    // Opens the audio device (starting SDL's audio subsystem). Never null.
    static std::unique_ptr<SdlAudioBackend> create();
    ~SdlAudioBackend() override;

    // True when a real device plays (false on the dummy driver or without audio at all).
    bool hasDevice() const { return m_realDevice; }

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

    // The mixer's inner loop, for the audio callback: adds every voice into `out` (frames of
    // interleaved stereo) and drops the effects that ended.
    void mix(float* out, int frames);

    struct Voice {
        std::shared_ptr<const DecodedSound> sound;
        std::size_t position = 0;  // in frames
        bool loop = false;
        bool paused = false;
    };

private:
    SdlAudioBackend() = default;
    std::shared_ptr<const DecodedSound> load(const std::string& file);
    // Runs `change` with the mixer stopped.
    template <class F>
    void locked(F&& change);

    std::uint32_t m_device = 0;
    bool m_realDevice = false;
    int m_rate = 44100;
    std::map<std::string, std::shared_ptr<const DecodedSound>> m_cache;
    std::map<std::string, bool> m_failed;

    // Shared with the mixer (under the device lock).
    std::string m_musicFile;
    Voice m_music;
    std::atomic<bool> m_musicStarted{false};
    std::map<unsigned, Voice> m_effects;
    float m_musicGain = 1.0f;
    float m_effectsGain = 1.0f;

    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
};

}  // namespace tuvrina::player
