/*
 * Turns the best audio track of a media file into one block of interleaved 16-bit samples at the
 * rate and channel count asked for. Packets are read from the container, decoded to frames,
 * resampled, and appended to the output until the file ends, the time limit is reached or the
 * caller cancels. At a normal end the decoder is flushed first and the resampler second, since
 * each can still hold sound. A file without audio gets a result of its own, and a read that fails
 * midway keeps what was decoded.
 */
#include "Engine/Backend/SDL/Video/Ffmpeg/FfmpegSoundTrack.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <memory>

namespace Engine::Backend {

namespace {

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

// FFmpeg calls this during blocking input; returning 1 makes the pending call give up. A null flag
// means the work cannot be cancelled.
int Interrupt(void* opaque) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(opaque);
    return cancel != nullptr && cancel->load() ? 1 : 0;
}

// The FFmpeg free functions take the address of a pointer so they can null it; here that is the
// deleter's own parameter, which unique_ptr no longer needs.
struct FormatCloser {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct SwrCloser {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
struct PacketCloser {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameCloser {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};

} // namespace

SoundTrackResult FfmpegDecodeSoundTrack(const std::string& path, int rate, int channels, double maxSeconds,
                                        const std::atomic<bool>* cancel, PcmTrack& out, std::string& error,
                                        std::string& note) {
    // Reset before anything can fail, so a NoSound result leaves an empty track that still has its
    // rate and channel count.
    out = PcmTrack{rate, channels, {}};
    const std::string where = "video sound " + path + ": ";
    AVFormatContext* raw = avformat_alloc_context();
    if (raw == nullptr) {
        error = where + "out of memory";
        return SoundTrackResult::Error;
    }
    raw->interrupt_callback.callback = &Interrupt;
    raw->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(cancel);
    // A failed open frees the context itself, which is why the owning pointer is made only after
    // this succeeds.
    if (int rc = avformat_open_input(&raw, path.c_str(), nullptr, nullptr); rc < 0) {
        error = where + "cannot open: " + AvError(rc);
        return SoundTrackResult::Error;
    }
    std::unique_ptr<AVFormatContext, FormatCloser> format(raw);
    if (int rc = avformat_find_stream_info(format.get(), nullptr); rc < 0) {
        error = where + "cannot read the streams: " + AvError(rc);
        return SoundTrackResult::Error;
    }
    const AVCodec* decoder = nullptr;
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    // A film without audio is an ordinary case and sets no error text, unlike a stream for which
    // there is no decoder.
    if (stream == AVERROR_STREAM_NOT_FOUND)
        return SoundTrackResult::NoSound;
    if (stream < 0 || decoder == nullptr) {
        error = where + "no decoder for its sound: " + AvError(stream);
        return SoundTrackResult::Error;
    }
    std::unique_ptr<AVCodecContext, CodecCloser> codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), format->streams[stream]->codecpar) < 0 ||
        avcodec_open2(codec.get(), decoder, nullptr) < 0) {
        error = where + "cannot open the " + decoder->name + " decoder";
        return SoundTrackResult::Error;
    }

    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, channels);
    SwrContext* swrRaw = nullptr;
    if (int rc = swr_alloc_set_opts2(&swrRaw, &outLayout, AV_SAMPLE_FMT_S16, rate, &codec->ch_layout,
                                     codec->sample_fmt, codec->sample_rate, 0, nullptr);
        rc < 0 || swr_init(swrRaw) < 0) {
        // Reached both when allocation failed and when only the init failed; in the second case
        // the context exists and must be freed here, as no owner holds it yet.
        swr_free(&swrRaw);
        error = where + "cannot convert its sound to " + std::to_string(rate) + " Hz";
        return SoundTrackResult::Error;
    }
    std::unique_ptr<SwrContext, SwrCloser> swr(swrRaw);
    std::unique_ptr<AVPacket, PacketCloser> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameCloser> frame(av_frame_alloc());
    // Counted over all channels: 2.5 s at 48000 Hz in stereo gives 120000 * 2 = 240000. The cast
    // drops a fraction before the multiplication, so the limit never splits a group of channel
    // samples. A negative maxSeconds counts as 0.
    const std::size_t limit =
        static_cast<std::size_t>(std::max(0.0, maxSeconds) * rate) * static_cast<std::size_t>(channels);
    std::vector<std::int16_t> buffer;

    // Converts one decoded frame (or, with null, what the converter still holds) onto the track.
    auto convert = [&](const AVFrame* in) -> bool {
        const int inSamples = in ? in->nb_samples : 0;
        // An upper bound per channel that includes samples the resampler kept from earlier calls,
        // so the buffer is big enough for whatever comes out.
        const int room = swr_get_out_samples(swr.get(), inSamples);
        if (room <= 0)
            return true;
        buffer.resize(static_cast<std::size_t>(room) * static_cast<std::size_t>(channels));
        auto* dst = reinterpret_cast<std::uint8_t*>(buffer.data());
        const int made =
            swr_convert(swr.get(), &dst, room,
                        in ? const_cast<const std::uint8_t**>(in->extended_data) : nullptr, inSamples);
        if (made < 0)
            return false;
        // The converter returns samples per channel, so 1000 made in stereo are 2000 values to
        // append; the rest of the buffer is unused room.
        out.samples.insert(out.samples.end(), buffer.begin(),
                           buffer.begin() + static_cast<std::ptrdiff_t>(made) * channels);
        return true;
    };
    // Takes out every frame the decoder has ready. False means only that the conversion failed;
    // needing more input, the end, a damaged frame and a reached limit all return true.
    auto drain = [&]() -> bool {
        for (;;) {
            const int rc = avcodec_receive_frame(codec.get(), frame.get());
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return true;
            if (rc < 0)
                return true; // a damaged frame: skip it, the rest of the sound goes on
            const bool ok = convert(frame.get());
            av_frame_unref(frame.get());
            if (!ok)
                return false;
            if (out.samples.size() >= limit)
                return true;
        }
    };

    bool cut = false;
    for (;;) {
        // Checked once per packet, because decoding and converting do not go through the interrupt
        // callback.
        if (cancel != nullptr && cancel->load()) {
            error = where + "cancelled";
            return SoundTrackResult::Error;
        }
        if (out.samples.size() >= limit) {
            cut = true;
            break;
        }
        const int rc = av_read_frame(format.get(), packet.get());
        if (rc == AVERROR_EOF)
            break;
        // An interrupted read also arrives here as an error, so the flag is looked at again to
        // tell a cancel from a damaged file.
        if (rc < 0) {
            if (cancel != nullptr && cancel->load()) {
                error = where + "cancelled";
                return SoundTrackResult::Error;
            }
            break; // a truncated file: keep the sound read so far
        }
        if (packet->stream_index == stream)
            avcodec_send_packet(codec.get(), packet.get());
        av_packet_unref(packet.get());
        if (!drain()) {
            error = where + "cannot convert its sound";
            return SoundTrackResult::Error;
        }
    }
    // The null packet makes the decoder hand out its delayed frames, and only then does
    // convert(nullptr) fetch the resampler's tail. Swapping the two would put the tail before the
    // last frames. Once the limit is reached this sound would be cut anyway.
    if (!cut) {
        avcodec_send_packet(codec.get(), nullptr);
        if (!drain() || !convert(nullptr)) {
            error = where + "cannot convert its sound";
            return SoundTrackResult::Error;
        }
    }
    // Frames are appended whole and can overshoot: with a limit of 240000, 239000 held plus 2048
    // new makes 241048, trimmed back here.
    if (out.samples.size() > limit) {
        out.samples.resize(limit);
        cut = true;
    }
    if (cut)
        note = where + "longer than " + std::to_string(static_cast<int>(maxSeconds)) +
               " s; the rest of the sound is not played";
    return SoundTrackResult::Decoded;
}

} // namespace Engine::Backend
