#pragma once
// The sound of a video file, decoded whole with FFmpeg and converted (swresample) to interleaved
// 16-bit samples at a given rate and channel count, ready for the mixer. Blocking; the video
// player decodes it on a worker thread while the picture prepares. A track longer than the limit is
// cut there (with the reason in `note`), which keeps an intro's memory bounded. The decoding itself
// is the video module's (VideoCodecs), loaded on the first call.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace Engine::Backend {

struct PcmTrack {
    int rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples; // interleaved
    double Seconds() const {
        return rate > 0 && channels > 0 ? static_cast<double>(samples.size()) / (rate * channels) : 0.0;
    }
};

enum class SoundTrackResult { Decoded, NoSound, Error };

// Decoded: `out` holds the track (cut at `maxSeconds`, `note` then says so). NoSound: the file has
// no audio stream. Error: `error` names the file and the reason. `cancel`, when set by another
// thread, makes a slow read give up (reported as Error). A video module that cannot be loaded is an
// Error naming the module's path and the reason.
SoundTrackResult DecodeSoundTrack(const std::string& path, int rate, int channels, double maxSeconds,
                                  const std::atomic<bool>* cancel, PcmTrack& out, std::string& error,
                                  std::string& note);

} // namespace Engine::Backend
