#include "SoundDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
}

namespace tuvrina::player {

namespace {

// Owners of ffmpeg's objects, so every exit path frees them.
struct FormatCloser {
    // ffmpeg's free functions take the address of a pointer and set it to null; here that is the
    // deleter's own copy.
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct ResamplerCloser {
    void operator()(SwrContext* c) const { swr_free(&c); }
};
struct FrameCloser {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketCloser {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Converts one decoded frame (or, with a null frame, what the resampler still holds) and
// appends it to `out`. False on a conversion error.
bool appendConverted(SwrContext* resampler, const AVFrame* frame, DecodedSound& out) {
    const int inSamples = frame ? frame->nb_samples : 0;
    // An upper bound that includes samples still held from earlier calls, so it can exceed what
    // this frame alone would give.
    const int capacity = swr_get_out_samples(resampler, inSamples);
    if (capacity < 0)
        return false;
    if (capacity == 0)
        return true;
    const std::size_t start = out.samples.size();
    // Room for the bound, two floats a sample. One target pointer is enough because the output is
    // interleaved in a single plane.
    out.samples.resize(start + static_cast<std::size_t>(capacity) * 2);
    auto* target = reinterpret_cast<std::uint8_t*>(out.samples.data() + start);
    const int converted = swr_convert(
        resampler, &target, capacity,
        frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr, inSamples);
    if (converted < 0) {
        // Drops the unfilled room, so the sound keeps only converted samples.
        out.samples.resize(start);
        return false;
    }
    // Cut back to what was really written: with room for 1100 and 1024 converted, 2048 floats
    // stay. Otherwise silence would be left between frames.
    out.samples.resize(start + static_cast<std::size_t>(converted) * 2);
    return true;
}

// An encoder pads its last block with silence, and an AAC file in MP4 says in its edit list how
// long the sound really is (ffmpeg already drops the encoder's priming at the start, and both
// ends of an MP3 with a gapless header). Played as decoded, a loop would have that padding, a
// few milliseconds of silence, at its seam every time round: cut the sound to the stated length.
void trimToStatedLength(const AVStream& stream, int rate, DecodedSound& sound) {
    if (stream.duration == AV_NOPTS_VALUE || stream.duration <= 0 || stream.time_base.den <= 0)
        return;
    const std::int64_t stated =
        av_rescale_q(stream.duration, stream.time_base, AVRational{1, rate});
    const auto frames = static_cast<std::int64_t>(sound.samples.size() / 2);
    // Only padding is cut: a stated length far under the decoded one is a damaged header, and
    // the sound is kept whole.
    const std::int64_t mostPadding = rate / 4;
    if (stated > 0 && stated < frames && frames - stated <= mostPadding)
        sound.samples.resize(static_cast<std::size_t>(stated) * 2);
}

}  // namespace

std::shared_ptr<const DecodedSound> decodeSound(const std::string& path, int rate,
                                                std::string* why) {
    // Failures are reported by the caller in one line; ffmpeg's own warnings stay quiet.
    static const bool quiet = (av_log_set_level(AV_LOG_ERROR), true);
    (void)quiet;
    const auto fail = [why](std::string text) -> std::shared_ptr<const DecodedSound> {
        if (why)
            *why = std::move(text);
        return nullptr;
    };
    AVFormatContext* rawFormat = nullptr;
    if (const int e = avformat_open_input(&rawFormat, path.c_str(), nullptr, nullptr); e < 0)
        return fail("cannot open: " + errorText(e));
    std::unique_ptr<AVFormatContext, FormatCloser> format(rawFormat);
    if (const int e = avformat_find_stream_info(format.get(), nullptr); e < 0)
        return fail("cannot read the stream information: " + errorText(e));
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream < 0 || !codec)
        return fail("no audio stream");
    std::unique_ptr<AVCodecContext, CodecCloser> decoder(avcodec_alloc_context3(codec));
    if (!decoder ||
        avcodec_parameters_to_context(decoder.get(), format->streams[stream]->codecpar) < 0)
        return fail("cannot set up the decoder");
    if (const int e = avcodec_open2(decoder.get(), codec, nullptr); e < 0)
        return fail("cannot open the decoder: " + errorText(e));
    if (decoder->ch_layout.nb_channels <= 0)
        av_channel_layout_default(&decoder->ch_layout, 1);

    SwrContext* rawResampler = nullptr;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&rawResampler, &stereo, AV_SAMPLE_FMT_FLT, rate, &decoder->ch_layout,
                            decoder->sample_fmt, decoder->sample_rate, 0, nullptr) < 0)
        return fail("cannot set up the resampler");
    std::unique_ptr<SwrContext, ResamplerCloser> resampler(rawResampler);
    // A mono sound plays at full level on both sides, as on a phone's speaker (the default
    // mix would lower it by 3 dB).
    if (decoder->ch_layout.nb_channels == 1) {
        const double bothSides[2] = {1.0, 1.0};  // [output channel][input channel]
        swr_set_matrix(resampler.get(), bothSides, 1);
    }
    if (swr_init(resampler.get()) < 0)
        return fail("cannot start the resampler");

    auto sound = std::make_shared<DecodedSound>();
    sound->rate = rate;
    std::unique_ptr<AVPacket, PacketCloser> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameCloser> frame(av_frame_alloc());
    if (!packet || !frame)
        return fail("out of memory");
    bool draining = false;
    bool finished = false;
    while (!finished) {
        if (!draining) {
            const int r = av_read_frame(format.get(), packet.get());
            if (r < 0) {
                draining = true;
                avcodec_send_packet(decoder.get(), nullptr);
            } else {
                // A packet the decoder refuses (damaged) is skipped, as players do.
                if (packet->stream_index == stream)
                    (void)avcodec_send_packet(decoder.get(), packet.get());
                av_packet_unref(packet.get());
            }
        }
        while (true) {
            const int r = avcodec_receive_frame(decoder.get(), frame.get());
            if (r == AVERROR(EAGAIN)) {
                // Nothing more until the next packet; after the flush, nothing more at all.
                finished = draining;
                break;
            }
            if (r == AVERROR_EOF) {
                finished = true;
                break;
            }
            if (r < 0)
                return fail("decoding failed: " + errorText(r));
            if (!appendConverted(resampler.get(), frame.get(), *sound))
                return fail("sample conversion failed");
            av_frame_unref(frame.get());
        }
    }
    if (!appendConverted(resampler.get(), nullptr, *sound))
        return fail("sample conversion failed");
    trimToStatedLength(*format->streams[stream], rate, *sound);
    if (sound->samples.empty())
        return fail("no sound in the file");
    return sound;
}

}  // namespace tuvrina::player
