/*
 * Declares a pull-style decoder: after a successful Open, Next is called for one picture after
 * another until it reports End, while the FFmpeg types stay inside Impl so that code including
 * this header needs none of FFmpeg's own.
 */
#pragma once
// The video module's decoder: FFmpeg's demuxers and decoders, converted to RGBA with swscale.

#include "Engine/Backend/SDL/Media/VideoDecoder.h"

#include <memory>

namespace Engine::Backend {

class FfmpegVideoDecoder final : public VideoDecoder {
public:
    FfmpegVideoDecoder();
    ~FfmpegVideoDecoder() override;
    FfmpegVideoDecoder(const FfmpegVideoDecoder&) = delete;
    FfmpegVideoDecoder& operator=(const FfmpegVideoDecoder&) = delete;

    bool Open(const std::string& path, const std::atomic<bool>* cancel, std::string& error) override;
    int Width() const override;
    int Height() const override;
    double Length() const override;
    double FrameDuration() const override;
    Result Next(VideoFrame& frame, std::string& error) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace Engine::Backend
