#pragma once
// The video module's sound decoding: FFmpeg's decoders, resampled with swresample. What
// DecodeSoundTrack (VideoSoundTrack.h) promises.

#include "Engine/Backend/SDL/Media/VideoSoundTrack.h"

namespace Engine::Backend {

SoundTrackResult FfmpegDecodeSoundTrack(const std::string& path, int rate, int channels, double maxSeconds,
                                        const std::atomic<bool>* cancel, PcmTrack& out, std::string& error,
                                        std::string& note);

} // namespace Engine::Backend
