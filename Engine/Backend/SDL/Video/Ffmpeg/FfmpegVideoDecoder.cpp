/*
 * Opens a local video file and hands out its pictures one at a time as tightly packed RGBA with a
 * time in seconds from the start of the stream. Open builds the demuxer, decoder and timing values
 * in a fresh Impl. Each Next call then feeds packets to the decoder until a picture comes out, and
 * converts it. At the end of the file the decoder is flushed, so pictures it held back for
 * reordering are still delivered before End. Times are made to rise from frame to frame even where
 * the file's timestamps do not.
 */
#include "Engine/Backend/SDL/Video/Ffmpeg/FfmpegVideoDecoder.h"

#include "Engine/Backend/SDL/Media/PixelImage.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <filesystem>
#include <mutex>

namespace Engine::Backend {

namespace {

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

// Polled by FFmpeg during blocking input; 1 aborts the call, which then returns AVERROR_EXIT. With
// a null flag nothing is interrupted.
int InterruptRequested(void* opaque) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(opaque);
    return cancel != nullptr && cancel->load() ? 1 : 0;
}

} // namespace

// Owns the FFmpeg objects and the reading state of one opened file. Open replaces the whole
// struct, so nothing of an earlier clip carries over.
struct FfmpegVideoDecoder::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* picture = nullptr;
    int stream = -1;
    // Seconds per timestamp tick of the chosen stream.
    double timeBase = 0;
    double startTime = 0;
    // In seconds; stays 0 when neither the stream nor the container states a duration.
    double length = 0;
    // Used when the file gives no frame rate: 0.04 s is 25 frames per second.
    double frameDuration = 0.04;
    // Time of the last picture handed out; negative until there is one.
    double lastTime = -1;
    // Set once the null packet is sent; from then on no more packets are read.
    bool flushing = false;
    bool ended = false;
    std::string path;

    // These functions accept null pointers, so an Impl left half built by a failed Open is
    // released the same way. The codec and its buffers go before the container they were read
    // from.
    ~Impl() {
        sws_freeContext(scaler);
        av_frame_free(&picture);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    bool Convert(VideoFrame& frame, std::string& error) {
        const int w = picture->width;
        const int h = picture->height;
        // Checked for each picture although Open checks the header, because a stream can change
        // its size midway.
        if (w <= 0 || h <= 0 || w > MaxImageSide || h > MaxImageSide) {
            error =
                path + ": picture of " + std::to_string(w) + "x" + std::to_string(h) + " px is not supported";
            return false;
        }
        // Returns the same context while size and format stay the same, and otherwise frees it and
        // makes a new one, so the result must replace the old pointer. Source and target sizes are
        // equal: only the pixel format changes.
        scaler = sws_getCachedContext(scaler, w, h, static_cast<AVPixelFormat>(picture->format), w, h,
                                      AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (scaler == nullptr) {
            error = path + ": cannot convert pixel format " +
                    std::to_string(static_cast<int>(picture->format)) + " to RGBA";
            return false;
        }
        frame.width = w;
        frame.height = h;
        frame.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        uint8_t* dst[4] = {frame.rgba.data(), nullptr, nullptr, nullptr};
        int dstStride[4] = {w * 4, 0, 0, 0};
        sws_scale(scaler, picture->data, picture->linesize, 0, h, dst, dstStride);

        const int64_t pts = picture->best_effort_timestamp;
        // With a time base of 1/90000 and a start of 1.0 s, pts 93600 gives 1.04 - 1.0 = 0.04 s. A
        // first picture without a timestamp gives -1 + 0.04 = -0.96, which the clamp below raises
        // to 0.
        double t = pts == AV_NOPTS_VALUE ? lastTime + frameDuration : pts * timeBase - startTime;
        // After a picture at 0.08 s, one stamped 0.04 s becomes 0.08 + 0.04 = 0.12 s at 25 frames
        // per second.
        if (lastTime >= 0 && t <= lastTime) {
            t = lastTime + frameDuration; // broken or missing timestamps: keep the order of decoding
        }
        frame.time = std::max(0.0, t);
        lastTime = frame.time;
        return true;
    }
};

FfmpegVideoDecoder::FfmpegVideoDecoder() : impl(std::make_unique<Impl>()) {}
FfmpegVideoDecoder::~FfmpegVideoDecoder() = default;

bool FfmpegVideoDecoder::Open(const std::string& path, const std::atomic<bool>* cancel, std::string& error) {
    static std::once_flag quiet;
    // Our own messages say what failed; FFmpeg's console chatter would only repeat it.
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_FATAL); });

    // Drops the file opened before, along with its decoder and end flags, so one decoder object
    // can open several clips in turn.
    impl = std::make_unique<Impl>();
    impl->path = path;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "video " + path + ": no such file";
        return false;
    }
    impl->format = avformat_alloc_context();
    if (impl->format == nullptr) {
        error = "video " + path + ": out of memory";
        return false;
    }
    // Set before the open so that opening and probing can be cancelled too. The context keeps the
    // pointer, so the flag must outlive this decoder or last until the next Open.
    impl->format->interrupt_callback.callback = &InterruptRequested;
    impl->format->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(cancel);
    // Local files only: a path must never reach the network or FFmpeg's special protocols.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // On failure this frees the context and nulls the pointer, so the destructor does not close it
    // twice. The dictionary comes back holding the options that were not used and has to be freed
    // either way.
    int rc = avformat_open_input(&impl->format, path.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) {
        error = "video " + path + ": cannot open: " + AvError(rc);
        return false;
    }
    rc = avformat_find_stream_info(impl->format, nullptr);
    if (rc < 0) {
        error = "video " + path + ": cannot read stream info: " + AvError(rc);
        return false;
    }
    const AVCodec* decoder = nullptr;
    impl->stream = av_find_best_stream(impl->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (impl->stream < 0 || decoder == nullptr) {
        error = "video " + path + ": " +
                (impl->stream == AVERROR_DECODER_NOT_FOUND ? "no decoder for its video stream"
                                                           : "no video stream");
        return false;
    }
    AVStream* stream = impl->format->streams[impl->stream];
    if (stream->codecpar->width <= 0 || stream->codecpar->height <= 0 ||
        stream->codecpar->width > MaxImageSide || stream->codecpar->height > MaxImageSide) {
        error = "video " + path + ": picture size " + std::to_string(stream->codecpar->width) + "x" +
                std::to_string(stream->codecpar->height) + " is not supported";
        return false;
    }
    impl->codec = avcodec_alloc_context3(decoder);
    if (impl->codec == nullptr || avcodec_parameters_to_context(impl->codec, stream->codecpar) < 0) {
        error = "video " + path + ": cannot set up the " + decoder->name + " decoder";
        return false;
    }
    rc = avcodec_open2(impl->codec, decoder, nullptr);
    if (rc < 0) {
        error = "video " + path + ": cannot open the " + decoder->name + " decoder: " + AvError(rc);
        return false;
    }
    impl->packet = av_packet_alloc();
    impl->picture = av_frame_alloc();
    if (impl->packet == nullptr || impl->picture == nullptr) {
        error = "video " + path + ": out of memory";
        return false;
    }
    impl->timeBase = av_q2d(stream->time_base);
    impl->startTime = stream->start_time != AV_NOPTS_VALUE ? stream->start_time * impl->timeBase : 0.0;
    // The average rate comes first and the stream's base rate is the fallback. A rate of
    // 30000/1001 gives about 0.0334 s per frame; an unusable one leaves the default.
    AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) {
        impl->frameDuration = 1.0 / av_q2d(rate);
    }
    // The stream's duration counts in its own time base, the container's in microseconds: 12500000
    // there is 12.5 s.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        impl->length = stream->duration * impl->timeBase;
    } else if (impl->format->duration != AV_NOPTS_VALUE && impl->format->duration > 0) {
        impl->length = static_cast<double>(impl->format->duration) / AV_TIME_BASE;
    }
    return true;
}

// The codec is null before Open, and after an Open that failed early; the size is then 0.
int FfmpegVideoDecoder::Width() const {
    return impl->codec ? impl->codec->width : 0;
}
int FfmpegVideoDecoder::Height() const {
    return impl->codec ? impl->codec->height : 0;
}
double FfmpegVideoDecoder::Length() const {
    return impl->length;
}
double FfmpegVideoDecoder::FrameDuration() const {
    return impl->frameDuration;
}

// Result alone tells how the call went: error may be filled after a bad packet or a failed read
// while pictures still follow.
VideoDecoder::Result FfmpegVideoDecoder::Next(VideoFrame& frame, std::string& error) {
    if (impl->codec == nullptr || impl->ended) {
        return Result::End;
    }
    for (;;) {
        int rc = avcodec_receive_frame(impl->codec, impl->picture);
        if (rc == 0) {
            const bool ok = impl->Convert(frame, error);
            // Releases the decoder's buffers whether or not the conversion worked; the caller's
            // frame has its own copy of the pixels.
            av_frame_unref(impl->picture);
            return ok ? Result::Frame : Result::Error;
        }
        if (rc == AVERROR_EOF) {
            impl->ended = true;
            return Result::End;
        }
        if (rc != AVERROR(EAGAIN)) {
            error = "video " + impl->path + ": decoding failed: " + AvError(rc);
            return Result::Error;
        }
        // A flushed decoder that still asks for input has nothing more to give; without this check
        // the loop would read on past the end.
        if (impl->flushing) {
            impl->ended = true;
            return Result::End;
        }
        // The decoder wants input: the next packet of our stream, or the flush at the end of file.
        rc = av_read_frame(impl->format, impl->packet);
        if (rc < 0) {
            if (rc != AVERROR_EOF && rc != AVERROR_EXIT) {
                // A damaged tail: show what decoded so far, then end.
                error = "video " + impl->path + ": reading failed: " + AvError(rc);
            }
            // A cancelled read ends the call at once, without flushing, and leaves the ended flag
            // unset.
            if (rc == AVERROR_EXIT) {
                return Result::End;
            }
            // Both the end of file and a failed read come here, so the loop goes back to collect
            // the pictures still inside the decoder.
            impl->flushing = true;
            avcodec_send_packet(impl->codec, nullptr);
            continue;
        }
        if (impl->packet->stream_index == impl->stream) {
            rc = avcodec_send_packet(impl->codec, impl->packet);
            if (rc < 0 && rc != AVERROR(EAGAIN)) {
                // One broken packet should not end the clip; the decoder resyncs at the next key frame.
                error = "video " + impl->path + ": bad packet: " + AvError(rc);
            }
        }
        // Needed for packets of other streams too, such as audio, since the same packet object is
        // filled again on the next pass.
        av_packet_unref(impl->packet);
    }
}

} // namespace Engine::Backend
