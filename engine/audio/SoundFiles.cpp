/*
 * Judges whether a file looks like a playable sound without decoding it, and logs each bad name
 * once. probeSoundFile() reads the file, probeSoundData() picks a format by its leading bytes, and
 * the format's probe walks its chunks, boxes or frames. The reason for a failure travels back
 * through `why` to the log. Verdicts and reported names are shared by the whole process, with no
 * lock, until forgetSoundReports() clears them.
 */
#include "audio/SoundFiles.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "base/Log.h"
#include "storage/FileUtils.h"

namespace kiln {

namespace {

// `reported` holds the names already logged, whoever reported them; `probed` holds the verdict,
// good or bad, for each name probed.
struct Reports {
    std::set<std::string> reported;
    std::map<std::string, bool> probed;
};

Reports& reports() {
    // Made on first use, so it is ready even for a call from another static's initialiser.
    static Reports instance;
    return instance;
}

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

std::uint32_t littleEndian32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

bool startsWith(const std::vector<std::uint8_t>& data, std::size_t at, const char* text) {
    const std::size_t n = std::strlen(text);
    // The size is checked first, so data that is too short gives false and memcmp stays within
    // bounds.
    return data.size() >= at + n && std::memcmp(data.data() + at, text, n) == 0;
}

// Returns false so that a probe can set its reason and leave in one statement; `why` may be null.
bool fail(std::string* why, const char* text) {
    if (why)
        *why = text;
    return false;
}

bool probeWav(const std::vector<std::uint8_t>& data, std::string* why) {
    bool format = false;
    // The chunks begin after "RIFF", a 4-byte size and "WAVE". Each has an 8-byte header: a name,
    // then its size.
    for (std::size_t at = 12; at + 8 <= data.size();) {
        const std::uint32_t size = littleEndian32(data.data() + at + 4);
        if (startsWith(data, at, "fmt ")) {
            if (size < 16 || at + 8 + 16 > data.size())
                return fail(why, "a WAV file with a damaged format chunk");
            const std::uint8_t* f = data.data() + at + 8;
            const unsigned channels = f[2] | (f[3] << 8);
            const std::uint32_t rate = littleEndian32(f + 4);
            if (channels == 0 || rate == 0)
                return fail(why, "a WAV file with no channels or no sample rate");
            format = true;
        } else if (startsWith(data, at, "data")) {
            if (!format)
                return fail(why, "a WAV file without a format chunk");
            // A data chunk that claims more than the file holds still passes if at least one byte
            // of it is there.
            if (size == 0 || at + 8 >= data.size())
                return fail(why, "a WAV file without sound");
            return true;
        }
        // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
        at += 8 + std::size_t{size} + (size & 1u);
    }
    return fail(why, "a WAV file without a data chunk");
}

bool probeMp4(const std::vector<std::uint8_t>& data, std::string* why) {
    bool movie = false;
    bool media = false;
    for (std::size_t at = 0; at < data.size();) {
        if (data.size() - at < 8)
            return fail(why, "an MP4 file that is cut short");
        std::uint64_t size = bigEndian32(data.data() + at);
        std::size_t header = 8;
        // A size of 1 means that the real size follows the box name as 64 bits, which makes the
        // header 16 bytes long.
        if (size == 1) {
            if (data.size() - at < 16)
                return fail(why, "an MP4 file that is cut short");
            size = (std::uint64_t{bigEndian32(data.data() + at + 8)} << 32) |
                   bigEndian32(data.data() + at + 12);
            header = 16;
        } else if (size == 0) {
            size = data.size() - at;  // to the end of the file
        }
        // Keeps the walk moving forward: a 64-bit size of 0 would otherwise leave `at` in place
        // and loop forever.
        if (size < header)
            return fail(why, "an MP4 file with a damaged box");
        // Compared with what is left, because at + size could overflow with a huge 64-bit size.
        if (size > data.size() - at)
            return fail(why, "an MP4 file that is cut short");
        movie = movie || startsWith(data, at + 4, "moov");
        media = media || startsWith(data, at + 4, "mdat");
        at += static_cast<std::size_t>(size);
    }
    if (!movie || !media)
        return fail(why, "an MP4 file without its sound");
    return true;
}

// The length in bytes of the MPEG audio frame whose header is at `p`, or 0 when it is no
// valid MP3 header.
std::size_t mp3FrameLength(const std::uint8_t* p) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return 0;
    const unsigned version = (p[1] >> 3) & 3u;  // 0: 2.5, 2: 2, 3: 1
    const unsigned layer = (p[1] >> 1) & 3u;    // 1: III, 2: II, 3: I
    const unsigned bitrateIndex = p[2] >> 4;
    const unsigned rateIndex = (p[2] >> 2) & 3u;
    const unsigned padding = (p[2] >> 1) & 1u;
    // Reserved values are refused, and so is bitrate index 0 (free format), whose frame length
    // cannot be worked out from the header.
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return 0;
    // In kbit/s, by MPEG-1 or later version, then layer I, II, III, then bitrate index.
    static const unsigned kBitrates[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static const unsigned kRates[3] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    // MPEG-2 halves the rate and 2.5 quarters it: 44100 becomes 22050 or 11025.
    const unsigned rate = kRates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    const unsigned bitrate = kBitrates[mpeg1 ? 0 : 1][3 - layer][bitrateIndex] * 1000;
    if (layer == 3)  // layer I
        return (12 * bitrate / rate + padding) * 4;
    const unsigned perFrame = (layer == 1 && !mpeg1) ? 72 : 144;
    // The bytes FF FB 90 00 give MPEG-1 layer III, 128 kbit/s, 44100 Hz and no padding: 144 *
    // 128000 / 44100 = 417 bytes.
    return perFrame * bitrate / rate + padding;
}

// How far into the file (after any ID3v2 tag) the first MP3 frame may start.
constexpr std::size_t kMp3SyncSearch = 4096;

bool probeMp3(const std::vector<std::uint8_t>& data, std::size_t at, std::string* why) {
    if (startsWith(data, at, "ID3")) {
        if (data.size() < at + 10)
            return fail(why, "an MP3 file that is cut short");
        const std::uint8_t* h = data.data() + at;
        // The tag size has 7 bits in each byte: 00 00 02 01 is 2 * 128 + 1 = 257. It leaves out
        // the 10-byte header and the optional 10-byte footer, which are added below.
        const std::size_t size = (std::size_t{h[6]} & 0x7F) << 21 |
                                 (std::size_t{h[7]} & 0x7F) << 14 |
                                 (std::size_t{h[8]} & 0x7F) << 7 | (std::size_t{h[9]} & 0x7F);
        at += 10 + size + ((h[5] & 0x10) ? 10 : 0);
    }
    // Also catches a tag that runs past the end, and keeps data.size() - 4 below from wrapping.
    if (data.size() < at + 4)
        return fail(why, "an MP3 file without sound");
    // Decoders skip a little junk before the first frame; so does the probe. A frame counts
    // when the next one follows where its length says (or the file ends there).
    bool sawFrame = false;
    const std::size_t last = std::min(data.size() - 4, at + kMp3SyncSearch);
    for (std::size_t start = at; start <= last; ++start) {
        const std::size_t length = mp3FrameLength(data.data() + start);
        if (length == 0)
            continue;
        sawFrame = true;
        const std::size_t next = start + length;
        if (next == data.size() ||
            (next + 4 <= data.size() && mp3FrameLength(data.data() + next) != 0))
            return true;
    }
    // With no header found at all, the data is not taken for an MP3, since this probe also
    // receives every unrecognised format.
    return fail(why, sawFrame ? "an MP3 file with damaged frames" : "not a sound file");
}

}  // namespace

bool probeSoundData(const std::vector<std::uint8_t>& data, std::string* why) {
    if (data.empty())
        return fail(why, "the file is empty");
    if (startsWith(data, 0, "RIFF") && startsWith(data, 8, "WAVE"))
        return probeWav(data, why);
    if (startsWith(data, 4, "ftyp"))
        return probeMp4(data, why);
    // Ogg is accepted by its first four bytes alone.
    if (startsWith(data, 0, "OggS"))
        return true;
    // The mask ignores the version and checksum bits but needs both layer bits to be 0. FF F1
    // passes; an MP3's FF FB gives F2 and goes on to probeMp3().
    if (data.size() >= 7 && data[0] == 0xFF && (data[1] & 0xF6) == 0xF0)
        return true;  // ADTS AAC
    return probeMp3(data, 0, why);
}

bool reportBadSound(const std::string& name, const std::string& why) {
    // Only the first reason for a name is logged; later ones return false.
    if (!reports().reported.insert(name).second)
        return false;
    logError("Sound: cannot play %s: %s", name.c_str(), why.c_str());
    return true;
}

bool probeSoundFile(const std::string& name) {
    auto& probed = reports().probed;
    if (const auto it = probed.find(name); it != probed.end())
        return it->second;
    std::string why;
    bool ok = false;
    if (name.empty()) {
        why = "no file name";
    } else {
        FileUtils* files = FileUtils::getInstance();
        const std::vector<std::uint8_t> data =
            files->getFileData(files->fullPathForFilename(name), &ok);
        if (!ok)
            why = "file not found or unreadable";
        else
            ok = probeSoundData(data, &why);
    }
    if (!ok)
        reportBadSound(name, why);
    // Failures are remembered too, so a missing file is not looked for again until
    // forgetSoundReports().
    probed[name] = ok;
    return ok;
}

// Lets names be read and reported afresh here; a MixingAudioBackend keeps its own list of failed
// files.
void forgetSoundReports() {
    reports().reported.clear();
    reports().probed.clear();
}

}  // namespace kiln
