#pragma once
// What the video player component needs from a decoder, so the engine's components stay free of
// FFmpeg. The SDL layer registers its implementation at start-up; a program without one gets a
// decoder that fails every preparation with a clear reason.

#include "Engine/Render/Texture.h"

#include <memory>
#include <string>

namespace Engine {

// One clip's playback. Opening and decoding happen off the main thread; every call here returns at
// once (a change of source or a stop may wait for the decoder to notice, which it does promptly).
class VideoPlayback {
public:
    virtual ~VideoPlayback() = default;
    // Ends whatever plays or prepares, and makes `path` the clip.
    virtual void SetSource(const std::string& path) = 0;
    // Starts opening the clip; does nothing while preparing or prepared.
    virtual void Prepare() = 0;
    virtual bool IsPreparing() const = 0;
    virtual bool IsPrepared() const = 0;
    // Empty unless the last preparation failed; names the file and the reason.
    virtual std::string PrepareError() const = 0;
    // Plays from the current time (preparing first when needed); after the end, from the start.
    virtual void Play() = 0;
    virtual void Pause() = 0;
    // Ends playback and decoding and rewinds; the next Play prepares again.
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
    virtual bool IsPaused() const = 0;
    virtual double Length() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual double Time() const = 0;
    // Fixed-step runs replay exactly: each Update then waits (bounded) for the preparation and for
    // every picture due by its clock, so a frame shows the same picture however fast the machine
    // decodes. Off (the default), nothing waits and a slow decoder delays the clock instead.
    virtual void SetFixedStep(bool on) = 0;
    // Advances the clock by `realDelta` seconds; when a new picture is due, copies it into `target`
    // and bumps its serial. True when it did.
    virtual bool Update(double realDelta, Texture& target) = 0;
    // True once, on the first call after the clip played to its end.
    virtual bool ConsumeFinished() = 0;
};

class VideoBackend {
public:
    virtual ~VideoBackend() = default;
    virtual std::unique_ptr<VideoPlayback> CreatePlayback() = 0;

    // Installs the process's decoder. Null restores the one that cannot decode.
    static void Set(std::unique_ptr<VideoBackend> backend);
    static VideoBackend& Current();
};

} // namespace Engine
