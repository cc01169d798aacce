// libborrik_video.so: the FFmpeg side of the engine's video player, loaded on the first film. Built
// with hidden symbols; the entry below is all the program sees of it.

#include "Engine/Backend/SDL/Media/VideoCodecs.h"
#include "Engine/Backend/SDL/Video/Ffmpeg/FfmpegSoundTrack.h"
#include "Engine/Backend/SDL/Video/Ffmpeg/FfmpegVideoDecoder.h"

namespace Engine::Backend {
namespace {

class FfmpegCodecs final : public VideoCodecs {
public:
    std::unique_ptr<VideoDecoder> CreateDecoder() override { return std::make_unique<FfmpegVideoDecoder>(); }
    SoundTrackResult DecodeSoundTrack(const std::string& path, int rate, int channels, double maxSeconds,
                                      const std::atomic<bool>* cancel, PcmTrack& out, std::string& error,
                                      std::string& note) override {
        return FfmpegDecodeSoundTrack(path, rate, channels, maxSeconds, cancel, out, error, note);
    }
};

} // namespace
} // namespace Engine::Backend

extern "C" __attribute__((visibility("default"))) Engine::Backend::VideoCodecs* borrik_video_codecs_v1() {
    static Engine::Backend::FfmpegCodecs codecs;
    return &codecs;
}
