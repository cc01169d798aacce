#pragma once
// The engine's video player without the scene parts: plays a local video file into RGBA frames that
// the renderer shows on a raw image. Opening and decoding run on a worker thread; the main thread
// calls Update(realDelta) every frame and shows the newest picture that is due by the player's clock.
//
// A file that cannot be opened, or that has no video stream, reports PrepareError() and never blocks:
// the worker always ends, and Stop() or destruction joins it promptly. The clip's sound is played
// beside it by VideoSound.

#include "Engine/Backend/SDL/Media/VideoFrame.h"

#include <chrono>
#include <memory>
#include <string>

namespace Engine::Backend {

class VideoPlayerCore {
public:
    VideoPlayerCore();
    ~VideoPlayerCore();
    VideoPlayerCore(const VideoPlayerCore&) = delete;
    VideoPlayerCore& operator=(const VideoPlayerCore&) = delete;

    // Stops whatever plays or prepares, and makes `path` the clip.
    void SetSource(const std::string& path);
    const std::string& Source() const;

    // Starts opening the clip on the worker; IsPrepared() turns true once its size and length are
    // known, or PrepareError() says why it never will. Does nothing while preparing or prepared.
    void PrepareAsync();
    bool IsPreparing() const;
    bool IsPrepared() const;
    // Empty unless the last preparation failed.
    const std::string& PrepareError() const;

    // Plays from the current time (preparing first when needed); after the end, from the beginning.
    void Play();
    // Holds the clock and the picture.
    void Pause();
    // Ends playback and decoding, drops the picture and rewinds. The next Play prepares again.
    void Stop();

    // Prepared, asked to play, not paused and not at the end.
    bool IsPlaying() const;
    bool IsPaused() const;

    // Known once prepared (0 before).
    double Length() const;
    int Width() const;
    int Height() const;
    // The clock: seconds from the clip's start.
    double Time() const;

    // Fixed-step runs (headless, tests) replay exactly. With this on, Update waits, at most
    // FixedStepWaitLimit per frame, until the clip is prepared and every picture due by the clock
    // is decoded, and the clock moves by exactly each step: which picture a frame shows depends on
    // the frame alone, not on how fast this machine decodes. Off, Update never blocks.
    static constexpr std::chrono::milliseconds FixedStepWaitLimit{2000};
    void SetFixedStep(bool on);

    // Advances the clock by `realDelta` seconds while playing and returns the picture to show (null
    // until the first one is decoded). While decoding lags the clock waits instead of skipping ahead.
    const VideoFrame* Update(double realDelta);
    const VideoFrame* CurrentFrame() const;

    // True once, on the first call after the clip played to its end.
    bool ConsumeFinished();
    bool HasFinished() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace Engine::Backend
