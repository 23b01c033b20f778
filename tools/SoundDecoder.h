#pragma once

#include <memory>
#include <string>

#include "audio/SoundMixer.h"

namespace tuvrina::player {

using kiln::DecodedSound;

// Decodes a sound file of any format ffmpeg's libraries read (MP3, M4A/AAC, WAV, ...) into
// stereo float at `rate` Hz. Null, with `why` set to one sentence, when the file cannot be
// opened, has no audio stream or cannot be decoded.
std::shared_ptr<const DecodedSound> decodeSound(const std::string& path, int rate,
                                                std::string* why);

}  // namespace tuvrina::player
