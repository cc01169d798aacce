#pragma once
// Reads the video stream of a local file (MP4 with H.264, WebM with VP8 or VP9, or whatever else the
// installed FFmpeg decodes) picture by picture into RGBA. Blocking; the player runs it on a worker
// thread. The sound is read separately (VideoSoundTrack). Made by the video module (VideoCodecs),
// which carries FFmpeg, so nothing of FFmpeg is loaded before a film needs it.

#include "Engine/Backend/SDL/Media/VideoFrame.h"

#include <atomic>
#include <string>

namespace Engine::Backend {

class VideoDecoder {
public:
    enum class Result { Frame, End, Error };

    virtual ~VideoDecoder() = default;

    // Opens the file and its decoder. `cancel`, when set by another thread, makes a slow open or read
    // give up. False plus `error` (path and reason) when the file cannot be played.
    virtual bool Open(const std::string& path, const std::atomic<bool>* cancel, std::string& error) = 0;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual double Length() const = 0;        // seconds; 0 when the file does not say
    virtual double FrameDuration() const = 0; // seconds per picture from the stream's rate

    // Fills `frame` (all but its serial) with the next picture in display order. A damaged packet is
    // skipped and described in `error` while decoding goes on, so `error` may be set with Frame too.
    virtual Result Next(VideoFrame& frame, std::string& error) = 0;
};

} // namespace Engine::Backend
