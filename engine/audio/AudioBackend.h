#pragma once

#include <string>

namespace kiln {

// A voice: one sound playing, by the handle its backend gave it. 0 is no voice.
using VoiceId = unsigned;

// The two groups the game's sound is made of. A mixer sums each group under one gain (the
// AudioEngine gives every voice of a group the same gain: its volume).
enum class VoiceGroup { Music, Effects };

// What plays the sounds behind the AudioEngine: voices started, paused, resumed and stopped
// and their gains set. The engine keeps what the game asked for (the music, the effects by id,
// the volumes); a backend keeps only its voices, so the silent default, the desktop mixer and
// the browser's mixer are all this narrow. File names are the names the game gave (a backend
// that reads files resolves them through FileUtils). Gains are the game's volumes as given
// (10.0 is "on"); a mixer clamps them only when it applies them.
//
// Calls with a voice the backend does not hold (0, stopped or ended) are ignored.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Loads the sound ahead of its first voice; unload() forgets it (voices playing it go on).
    virtual void preload(const std::string& file) = 0;
    virtual void unload(const std::string& file) = 0;
    // Starts a voice playing `file` once or looping, at `gain`; 0 when it cannot be played.
    virtual VoiceId start(VoiceGroup group, const std::string& file, bool loop, float gain) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void pause(VoiceId voice) = 0;
    virtual void resume(VoiceId voice) = 0;
    virtual void setGain(VoiceId voice, float gain) = 0;
    // False once the voice was stopped or, playing once, has reached its end.
    virtual bool isActive(VoiceId voice) const = 0;

protected:
    AudioBackend() = default;
    AudioBackend(const AudioBackend&) = default;
    AudioBackend& operator=(const AudioBackend&) = default;
};

// Plays nothing; its voices last until they are stopped (a one-shot never ends by itself).
class NullAudioBackend : public AudioBackend {
public:
    void preload(const std::string&) override {}
    void unload(const std::string&) override {}
    VoiceId start(VoiceGroup, const std::string&, bool, float) override;
    void stop(VoiceId) override {}
    void pause(VoiceId) override {}
    void resume(VoiceId) override {}
    void setGain(VoiceId, float) override {}
    bool isActive(VoiceId voice) const override { return voice != 0; }

private:
    VoiceId m_lastVoice = 0;
};

}  // namespace kiln
