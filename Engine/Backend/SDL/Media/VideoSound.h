#pragma once
// A video's sound played alongside its picture. The track is decoded on a worker thread while the
// picture prepares, then played through the audio device, started at the picture's clock and held,
// resumed and stopped with it. The picture's clock leads: when the picture waits for its decoder
// the sound is restarted where the picture is, so the two never drift apart by more than a
// fraction of a second. Without a sound device (the null or silent device of headless runs and
// tests) nothing is decoded or played and the picture keeps its own time.

#include "Engine/Backend/SDL/Media/AudioClip.h"
#include "Engine/Backend/SDL/Media/AudioSourceCore.h"
#include "Engine/Backend/SDL/Media/VideoSoundTrack.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Engine::Backend {

class VideoSound {
public:
    static constexpr double MaxSeconds = 180; // longer tracks are cut (a warning says so)
    static constexpr double MaxDrift = 0.15;  // seconds the sound may run ahead of the picture

    VideoSound() = default;
    ~VideoSound();
    VideoSound(const VideoSound&) = delete;
    VideoSound& operator=(const VideoSound&) = delete;

    // Forgets the track and stops the sound.
    void SetSource(const std::string& path);
    // Starts decoding the track when a sound device is open; does nothing when already started.
    void Prepare();
    // Once per frame after the picture's clock moved: `playing` and `paused` as the picture is,
    // `videoTime` its clock, `realDelta` the real seconds of this frame.
    void Sync(bool playing, bool paused, double videoTime, double realDelta);
    void Stop();

    // Whether the sound should be restarted at the picture's time: it runs ahead of the picture by
    // more than MaxDrift, or behind it by more than MaxDrift.
    static bool NeedsRestart(double soundTime, double videoTime);

private:
    void Join();
    void StartAt(double videoTime);

    std::string path;
    std::thread worker;
    std::atomic<bool> cancel{false};
    std::atomic<bool> ready{false};
    std::mutex mutex; // guards track, result and the messages while the worker runs
    std::shared_ptr<const std::vector<std::int16_t>> track;
    SoundTrackResult result = SoundTrackResult::NoSound;
    std::string error, note;
    bool reported = false;
    bool preparing = false;
    int rate = 0, channels = 0;

    std::unique_ptr<AudioSourceCore> source;
    AudioClipPtr clip;
    bool sounding = false;
    bool held = false;
    double soundTime = 0; // where the sound is, by its own (real-time) clock
};

} // namespace Engine::Backend
