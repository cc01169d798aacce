#pragma once
// Reads the video stream of a local file (MP4 with H.264, WebM with VP8 or VP9, or whatever else the
// installed FFmpeg decodes) picture by picture into RGBA. Blocking; the player runs it on a worker
// thread. The sound is read separately (VideoSoundTrack).

#include "Engine/Backend/SDL/Media/VideoFrame.h"

#include <atomic>
#include <memory>
#include <string>

namespace Engine::Backend {

class VideoDecoder {
public:
    enum class Result { Frame, End, Error };

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Opens the file and its decoder. `cancel`, when set by another thread, makes a slow open or read
    // give up. False plus `error` (path and reason) when the file cannot be played.
    bool Open(const std::string& path, const std::atomic<bool>* cancel, std::string& error);

    int Width() const;
    int Height() const;
    double Length() const;        // seconds; 0 when the file does not say
    double FrameDuration() const; // seconds per picture from the stream's rate

    // Fills `frame` (all but its serial) with the next picture in display order. A damaged packet is
    // skipped and described in `error` while decoding goes on, so `error` may be set with Frame too.
    Result Next(VideoFrame& frame, std::string& error);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace Engine::Backend
