/*
 * Streams float samples to disk as 16-bit PCM behind a header whose sizes are known only at the
 * end. open() writes a placeholder header to a temporary file, write() appends blocks and counts
 * frames, and finish() rewrites the header and renames the file into place. A failed write sets
 * m_failed, which makes finish() discard the recording.
 */
#include "WavWriter.h"

#include <stdlib.h>  // mkstemp
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace tuvrina::player {

namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
constexpr std::uint32_t kHeaderBytes = 44;

void put16(std::uint8_t*& p, std::uint16_t v) {
    *p++ = static_cast<std::uint8_t>(v & 0xFF);
    *p++ = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::uint8_t*& p, std::uint32_t v) {
    put16(p, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(p, static_cast<std::uint16_t>(v >> 16));
}

// A chunk's four-letter tag, without the string's terminating zero.
void putTag(std::uint8_t*& p, const char (&tag)[5]) {
    p = std::copy_n(tag, 4, p);
}

// The 44-byte header of a PCM WAV file holding `dataBytes` of samples.
std::vector<std::uint8_t> header(std::uint32_t dataBytes) {
    std::vector<std::uint8_t> bytes(kHeaderBytes);
    std::uint8_t* p = bytes.data();
    putTag(p, "RIFF");
    // Counts what follows this field: the other 36 header bytes plus the samples, so 176400 data
    // bytes give 176436.
    put32(p, 36 + dataBytes);
    putTag(p, "WAVE");
    putTag(p, "fmt ");
    put32(p, 16);
    put16(p, 1);  // PCM
    put16(p, kChannels);
    put32(p, WavWriter::kRate);
    put32(p, WavWriter::kRate * kChannels * kBytesPerSample);
    put16(p, kChannels * kBytesPerSample);
    put16(p, 8 * kBytesPerSample);
    putTag(p, "data");
    put32(p, dataBytes);
    return bytes;
}

}  // namespace

WavWriter::~WavWriter() {
    discard();
}

void WavWriter::discard() {
    if (!m_file)
        return;
    std::fclose(m_file);
    m_file = nullptr;
    std::remove(m_tempPath.c_str());
}

bool WavWriter::open(const std::string& path, std::string* why) {
    discard();
    m_path = path;
    // mkstemp replaces the X's inside this string, so afterwards it holds the real name for the
    // later remove or rename.
    m_tempPath = path + ".tmp-XXXXXX";
    m_frames = 0;
    m_failed = false;
    const int fd = mkstemp(m_tempPath.data());
    if (fd < 0 || !(m_file = fdopen(fd, "wb"))) {
        if (why)
            *why = std::string("cannot create a file beside ") + path + ": " + std::strerror(errno);
        if (fd >= 0)
            close(fd);
        return false;
    }
    // mkstemp makes the file private; a recording is an ordinary file.
    (void)fchmod(fd, 0644);
    // Takes up the first 44 bytes so the samples land after them; finish() overwrites it with the
    // real sizes.
    const std::vector<std::uint8_t> placeholder = header(0);
    m_failed = std::fwrite(placeholder.data(), 1, placeholder.size(), m_file) != placeholder.size();
    return true;
}

void WavWriter::write(const float* samples, int frames) {
    if (!m_file || frames <= 0)
        return;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(frames) * kChannels * kBytesPerSample);
    std::uint8_t* p = bytes.data();
    for (int i = 0; i < frames * kChannels; ++i) {
        const float v = std::clamp(samples[i], -1.0f, 1.0f);
        // Scaling by 32767 keeps both ends in range: 1.0 gives 32767, -1.0 gives -32767 and 0.5
        // rounds to 16384.
        put16(p, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767.0f))));
    }
    // Once a write has failed, later blocks are not written, though their frames still count.
    m_failed = m_failed || std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size();
    m_frames += static_cast<std::uint64_t>(frames);
}

bool WavWriter::finish(std::string* why) {
    if (!m_file) {
        if (why)
            *why = "the recording was not started";
        return false;
    }
    const std::uint64_t dataBytes = m_frames * kChannels * kBytesPerSample;
    // Both size fields are 32 bits wide, and the larger one holds dataBytes + 36.
    if (dataBytes > 0xFFFFFFFFull - 36) {
        m_failed = true;
        if (why)
            *why = "the recording is too long for a WAV file";
    }
    if (!m_failed) {
        const std::vector<std::uint8_t> bytes = header(static_cast<std::uint32_t>(dataBytes));
        // The data is pushed to disk before the rename makes it visible under the target name.
        m_failed = std::fseek(m_file, 0, SEEK_SET) != 0 ||
                   std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size() ||
                   std::fflush(m_file) != 0 || fsync(fileno(m_file)) != 0;
        if (m_failed && why)
            *why = std::string("cannot write ") + m_path + ": " + std::strerror(errno);
    }
    if (m_failed) {
        discard();
        return false;
    }
    const bool closed = std::fclose(m_file) == 0;
    // fclose ends the stream even when it fails, so the pointer is cleared either way and
    // discard() cannot close it twice.
    m_file = nullptr;
    if (!closed || std::rename(m_tempPath.c_str(), m_path.c_str()) != 0) {
        if (why)
            *why = std::string("cannot write ") + m_path + ": " + std::strerror(errno);
        std::remove(m_tempPath.c_str());
        return false;
    }
    return true;
}

}  // namespace tuvrina::player
