#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace tuvrina::player {

// Writes a sound recording as a 16-bit PCM stereo WAV file, block by block, through a
// temporary file beside the target that is renamed over it by finish(): the file is never
// seen half-written. Samples are float in -1..1 (rounded, and clamped at full scale).
class WavWriter {
public:
    static constexpr int kRate = 44100;

    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Starts the temporary file; false (with `why`) when it cannot be created.
    bool open(const std::string& path, std::string* why);
    bool isOpen() const { return m_file != nullptr; }
    // Appends `frames` stereo frames (interleaved left, right).
    void write(const float* samples, int frames);
    std::uint64_t frames() const { return m_frames; }
    // Completes the header and puts the file in place; false (with `why`) on a write error,
    // in which case the temporary file is removed and the target left as it was.
    bool finish(std::string* why);

private:
    void discard();

    std::FILE* m_file = nullptr;
    std::string m_path;
    std::string m_tempPath;
    std::uint64_t m_frames = 0;
    bool m_failed = false;
};

}  // namespace tuvrina::player
