#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "audio/MixingAudioBackend.h"

namespace tuvrina::player {

// Real sound on the desktop: files decoded by ffmpeg's libraries, mixed by the engine's
// mixer (MixingAudioBackend) in SDL2's audio callback at 44,100 Hz stereo.
//
// Where no sound device can be opened SDL's dummy driver is used: the game runs silent, with
// one log line saying so. A file that cannot be decoded gives one log line and plays nothing.
// All calls come from the game's thread; the mixer runs on SDL's.
class SdlAudioBackend final : public kiln::MixingAudioBackend {
public:
    static constexpr int kRate = 44100;

    // Opens the audio device (starting SDL's audio subsystem). Never null.
    static std::unique_ptr<SdlAudioBackend> create();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // True when a real device plays (false on the dummy driver or without audio at all).
    bool hasDevice() const { return m_realDevice; }

    // Receives every block the device plays, on the device's thread (`frames` stereo frames
    // of float), as it is played. Set before sounds play; null stops it.
    using Tap = std::function<void(const float* samples, int frames)>;
    void setTap(Tap tap);

    // The device's callback: the mix of everything playing, `bytes` of stereo float.
    void fill(unsigned char* stream, int bytes);

private:
    SdlAudioBackend();
    void lockMixer() const override;
    void unlockMixer() const override;

    std::uint32_t m_device = 0;
    bool m_realDevice = false;
    Tap m_tap;  // under the device lock
};

}  // namespace tuvrina::player
