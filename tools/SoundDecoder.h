#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tuvrina::player {

// Decoded sound: interleaved stereo float samples at a fixed rate.
struct DecodedSound {
    int rate = 0;
    std::vector<float> samples;  // left, right, left, right, ...
    std::size_t frames() const { return samples.size() / 2; }
};

// Decodes a sound file of any format ffmpeg's libraries read (MP3, M4A/AAC, WAV, ...) into
// stereo float at `rate` Hz. Null, with `why` set to one sentence, when the file cannot be
// opened, has no audio stream or cannot be decoded.
std::shared_ptr<const DecodedSound> decodeSound(const std::string& path, int rate,
                                                std::string* why);

}  // namespace tuvrina::player
