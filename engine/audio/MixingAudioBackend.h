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
// (cached by name), voices started, paused and stopped as the engine asks, gains applied
// (0..10, clamped to 0..1: 10.0 is full level). The mixer has one music voice and sums each
// group under one gain, so a voice's gain is its group's. render() pulls the mix; who calls
// it decides the clock: a sound device's callback, or the player once per simulated frame.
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

    void preload(const std::string& file) override;
    void unload(const std::string& file) override;
    VoiceId start(VoiceGroup group, const std::string& file, bool loop, float gain) override;
    void stop(VoiceId voice) override;
    void pause(VoiceId voice) override;
    void resume(VoiceId voice) override;
    void setGain(VoiceId voice, float gain) override;
    bool isActive(VoiceId voice) const override;

protected:
    // Called around every use of the mixer. The default does nothing.
    virtual void lockMixer() const {}
    virtual void unlockMixer() const {}

    // A new voice handle (never 0); voices mix in the order of their handles.
    VoiceId newVoice();
    // Hands `file` to the mixer as `voice`; false when it cannot be decoded.
    bool play(VoiceId voice, VoiceGroup group, const std::string& file, bool loop, float gain);

private:
    std::shared_ptr<const DecodedSound> load(const std::string& file);
    void setPaused(VoiceId voice, bool paused);
    // Runs `change` on the mixer between lockMixer() and unlockMixer().
    template <class F>
    auto locked(F&& change) const;

    Decoder m_decoder;
    int m_rate;
    std::map<std::string, std::shared_ptr<const DecodedSound>> m_cache;
    std::set<std::string> m_failed;
    mutable SoundMixer m_mixer;
    VoiceId m_lastVoice = 0;
    VoiceId m_musicVoice = 0;  // the voice in the mixer's music slot
};

}  // namespace kiln
