#pragma once
// The seam between the video player and libborrik_video.so, the module that carries FFmpeg and its
// codec libraries (a hundred shared libraries a start would otherwise bind). The module is loaded
// on the first film, from the player's worker thread, never from a frame. Only this interface, the
// decoder's and plain data (VideoFrame, PcmTrack) cross it: the module calls nothing of the engine.

#include "Engine/Backend/SDL/Media/VideoDecoder.h"
#include "Engine/Backend/SDL/Media/VideoSoundTrack.h"

#include <memory>
#include <string>

namespace Engine::Backend {

class VideoCodecs {
public:
    virtual ~VideoCodecs() = default;

    virtual std::unique_ptr<VideoDecoder> CreateDecoder() = 0;
    // What DecodeSoundTrack (VideoSoundTrack.h) does.
    virtual SoundTrackResult DecodeSoundTrack(const std::string& path, int rate, int channels,
                                              double maxSeconds, const std::atomic<bool>* cancel,
                                              PcmTrack& out, std::string& error, std::string& note) = 0;

    // The process's codecs, loading the module on the first call (blocking: call it off the main
    // thread). Null with `error` naming the module's path and the loader's reason when it cannot
    // be loaded; every later call answers the same without trying again.
    static VideoCodecs* Load(std::string& error);
};

// The module's one exported symbol; its name changes with this interface.
inline constexpr const char* VideoModuleName = "borrik_video";
inline constexpr const char* VideoModuleEntry = "borrik_video_codecs_v1";
using VideoModuleEntryFunction = VideoCodecs* (*)();

} // namespace Engine::Backend
