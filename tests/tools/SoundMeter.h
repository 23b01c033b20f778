#pragma once

// Measuring sound in tests: a 16-bit PCM WAV file read back (the player's --audio-out), its
// peak and levels over spans of time or per video frame, which frames an effect sounds in by
// the trace, and the loudness of a decoded sound (ITU-R BS.1770: K-weighted, gated), so tests
// can say "audible", "silent" or "as loud as".
//
// Frames line up: the recording's frame n covers [n/60, (n+1)/60) s, and an event traced at
// "t" is heard from frame round(t * 60).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "JsonReader.h"

namespace tuvrina::player::test {

// Level of silence in dBFS (what an all-zero span measures).
constexpr double kSilenceDb = -150.0;

struct WavSound {
    int rate = 0;
    int channels = 0;
    int bits = 0;
    std::vector<std::int16_t> samples;  // interleaved
    std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
    double seconds() const { return rate > 0 ? static_cast<double>(frames()) / rate : 0.0; }

    // The largest sample magnitude (32767 is full scale).
    int peak() const {
        int peak = 0;
        for (std::int16_t s : samples)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        return peak;
    }
    // Samples at full scale (either sign).
    std::size_t fullScaleSamples() const {
        return static_cast<std::size_t>(std::count_if(
            samples.begin(), samples.end(), [](auto s) { return s >= 32767 || s <= -32767; }));
    }
    // RMS level in dBFS of the frames in [from, to), all channels together; kSilenceDb for
    // digital silence or an empty span.
    double levelOfFrames(std::size_t from, std::size_t to) const {
        to = std::min(to, frames());
        double sum = 0.0;
        std::size_t n = 0;
        for (std::size_t i = from * channels; i < to * channels; ++i, ++n)
            sum += static_cast<double>(samples[i]) * samples[i];
        if (n == 0 || sum == 0.0)
            return kSilenceDb;
        return 10.0 * std::log10(sum / static_cast<double>(n) / (32767.0 * 32767.0));
    }
    // The same between two times in seconds.
    double levelBetween(double from, double to) const {
        return levelOfFrames(static_cast<std::size_t>(std::max(0.0, from) * rate),
                             static_cast<std::size_t>(std::max(0.0, to) * rate));
    }
    // One level per video frame of 1/60 s, in order (frame n covers [n/60, (n+1)/60)).
    std::vector<double> frameLevels() const {
        std::vector<double> levels;
        const std::size_t step = static_cast<std::size_t>(rate / 60);
        for (std::size_t at = 0; step > 0 && at + step <= frames(); at += step)
            levels.push_back(levelOfFrames(at, at + step));
        return levels;
    }
};

inline std::uint32_t littleEndian(const std::vector<std::uint8_t>& b, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

// A PCM WAV file with 16-bit samples; nothing when the file is anything else.
inline std::optional<WavSound> readWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    WavSound sound;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::uint32_t size = littleEndian(b, at + 4, 4);
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16 && at + 24 <= b.size()) {
            if (littleEndian(b, at + 8, 2) != 1)
                return std::nullopt;
            sound.channels = static_cast<int>(littleEndian(b, at + 10, 2));
            sound.rate = static_cast<int>(littleEndian(b, at + 12, 4));
            sound.bits = static_cast<int>(littleEndian(b, at + 22, 2));
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            if (sound.bits != 16 || at + 8 + size > b.size())
                return std::nullopt;
            sound.samples.resize(size / 2);
            std::memcpy(sound.samples.data(), b.data() + at + 8, size / 2 * 2);
            return sound;
        }
        at += 8 + size + (size & 1u);
    }
    return std::nullopt;
}

// Integrated loudness (ITU-R BS.1770-4) of interleaved stereo float samples, in LUFS: both
// channels K-weighted, 400 ms blocks every 100 ms, gated at -70 LUFS and then 10 LU under the
// mean. A sound shorter than one block is measured as one block. -inf for silence.
inline double integratedLoudness(const std::vector<float>& interleaved, int rate) {
    const double fs = rate;
    // The K filter: a high shelf of about +4 dB above 1.5 kHz, then a high pass at 38 Hz.
    struct Biquad {
        double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
        double run(double x) {
            const double y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
    };
    const auto shelf = [fs] {
        const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
        const double k = std::tan(M_PI * f0 / fs);
        const double vh = std::pow(10.0, gainDb / 20.0);
        const double vb = std::pow(vh, 0.4996667741545416);
        const double a0 = 1.0 + k / q + k * k;
        return Biquad{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0,
                      (vh - vb * k / q + k * k) / a0, 2.0 * (k * k - 1.0) / a0,
                      (1.0 - k / q + k * k) / a0};
    };
    const auto highPass = [fs] {
        const double f0 = 38.13547087602444, q = 0.5003270373238773;
        const double k = std::tan(M_PI * f0 / fs);
        const double a0 = 1.0 + k / q + k * k;
        return Biquad{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    };
    const std::size_t frames = interleaved.size() / 2;
    std::vector<double> power(frames, 0.0);  // K-weighted, summed over the channels
    for (int c = 0; c < 2; ++c) {
        Biquad a = shelf(), b = highPass();
        for (std::size_t i = 0; i < frames; ++i) {
            const double y =
                b.run(a.run(static_cast<double>(interleaved[2 * i + static_cast<std::size_t>(c)])));
            power[i] += y * y;
        }
    }
    const auto blockSize = std::min(frames, static_cast<std::size_t>(0.4 * fs));
    const auto hop = std::max<std::size_t>(1, static_cast<std::size_t>(0.1 * fs));
    std::vector<double> blocks;
    for (std::size_t at = 0; blockSize > 0 && at + blockSize <= frames; at += hop) {
        double sum = 0.0;
        for (std::size_t i = at; i < at + blockSize; ++i)
            sum += power[i];
        blocks.push_back(sum / static_cast<double>(blockSize));
    }
    const auto lufs = [](double meanSquare) { return -0.691 + 10.0 * std::log10(meanSquare); };
    const auto gatedMean = [&](double gate) {
        double sum = 0.0;
        int n = 0;
        for (double z : blocks)
            if (lufs(z) > gate) {
                sum += z;
                ++n;
            }
        return n > 0 ? sum / n : 0.0;
    };
    const double ungated = gatedMean(-70.0);
    if (ungated <= 0.0)
        return -std::numeric_limits<double>::infinity();
    return lufs(gatedMean(lufs(ungated) - 10.0));
}

// For each of `frames` video frames: whether an effect of `file` sounds in it according to
// the trace's sound events (started; not paused, stopped or, for a one-shot of
// `oneShotSeconds` > 0, ended). Volumes are not looked at.
inline std::vector<bool> soundingFrames(const std::vector<Json>& events, const std::string& file,
                                        std::size_t frames, double oneShotSeconds = 0.0) {
    struct Voice {
        long start = 0;
        bool loop = false;
        bool paused = false;
    };
    std::map<double, Voice> voices;  // by id
    std::vector<bool> sounding(frames, false);
    std::size_t next = 0;
    for (std::size_t n = 0; n < frames; ++n) {
        for (; next < events.size() &&
               std::lround(events[next]["t"].number * 60.0) <= static_cast<long>(n);
             ++next) {
            const Json& e = events[next];
            const std::string& ev = e["ev"].text;
            const double id = e["id"].number;
            if (ev == "effect" && e["file"].text == file)
                voices[id] = Voice{static_cast<long>(n), e["loop"].boolean, false};
            else if (ev == "effect-stop")
                voices.erase(id);
            else if (ev == "effects-stop-all")
                voices.clear();
            else if ((ev == "effect-pause" || ev == "effect-resume") && voices.count(id))
                voices[id].paused = ev == "effect-pause";
            else if (ev == "effects-pause-all" || ev == "effects-resume-all")
                for (auto& [key, voice] : voices)
                    voice.paused = ev == "effects-pause-all";
        }
        for (const auto& [id, voice] : voices) {
            const bool ended =
                !voice.loop && oneShotSeconds > 0.0 &&
                static_cast<double>(static_cast<long>(n) - voice.start) >= oneShotSeconds * 60.0;
            if (!voice.paused && !ended)
                sounding[n] = true;
        }
    }
    return sounding;
}

}  // namespace tuvrina::player::test
