#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kiln {

// Checks and reports of the sound files the game asks for, shared by every audio backend,
// so a broken sound gives exactly one log line naming it, whichever backend plays (the
// device mixer, or the silent and recording ones of tests and headless runs).

// Looks at a sound file's bytes without decoding them: true when they begin as a WAV
// (RIFF/WAVE with a format and a data chunk), MP4/M4A (a box structure that starts with
// "ftyp", holds "moov" and "mdat" and is not cut short), MP3 (after any ID3v2 tag and at most
// 4 KB of junk, a frame header followed by a second one or by the end), ADTS AAC or Ogg file.
// Otherwise false with `why` set to one short phrase ("the file is empty", "not a sound file",
// ...).
bool probeSoundData(const std::vector<std::uint8_t>& data, std::string* why);

// Logs "Sound: cannot play NAME: WHY" at error level, the first time only for each name (until
// forgetSoundReports()). Returns true when this call wrote the line.
bool reportBadSound(const std::string& name, const std::string& why);
// Reads the named file (through FileUtils, so it is resolved against the resource root) and
// probes it, the first time only for each name; a file that is missing, empty or not a sound
// is reported once. Returns whether the file looked playable (cached).
bool probeSoundFile(const std::string& name);
// Forgets every probe and report (a fresh audio engine starts again).
void forgetSoundReports();

}  // namespace kiln
