/*
 * Loads the video module once per process and forwards sound track decoding to the codecs it
 * makes, turning a failed load into an ordinary error result.
 */
#include "Engine/Backend/SDL/Media/VideoCodecs.h"

#include "Engine/Modules/Modules.h"

#include <mutex>

namespace Engine::Backend {

VideoCodecs* VideoCodecs::Load(std::string& error) {
    static std::once_flag once;
    static VideoCodecs* codecs = nullptr;
    static std::string loadError;
    // Concurrent callers wait here until the first has finished, so both statics are written once
    // and only read afterwards.
    std::call_once(once, [] {
        void* entry = Modules::Entry(VideoModuleName, VideoModuleEntry, loadError);
        if (entry)
            codecs = reinterpret_cast<VideoModuleEntryFunction>(entry)();
        // Covers a module that loaded but returned null; when no entry was found, the text from
        // Modules::Entry is kept.
        if (entry && !codecs)
            loadError = std::string("the video module's ") + VideoModuleEntry + " made no codecs";
    });
    error = loadError;
    return codecs;
}

SoundTrackResult DecodeSoundTrack(const std::string& path, int rate, int channels, double maxSeconds,
                                  const std::atomic<bool>* cancel, PcmTrack& out, std::string& error,
                                  std::string& note) {
    std::string loadError;
    VideoCodecs* codecs = VideoCodecs::Load(loadError);
    if (!codecs) {
        // The load error knows nothing of the film, so its path is added here.
        error = "video " + path + ": " + loadError;
        return SoundTrackResult::Error;
    }
    return codecs->DecodeSoundTrack(path, rate, channels, maxSeconds, cancel, out, error, note);
}

} // namespace Engine::Backend
