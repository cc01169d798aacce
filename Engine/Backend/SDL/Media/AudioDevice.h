#pragma once
// The one audio output of the process, through SDL_mixer. Every AudioSourceCore plays through it.
// The channels are summed in float and the sum passes a peak limiter (MasterLimiter) on its way out.
//
// When no sound device can be opened the device opens SDL's dummy driver instead and writes one
// warning line: sounds then play inaudibly but in real time, so a source "is playing" for as long as
// its clip lasts and game logic that waits for a sound behaves as on a machine with speakers.
//
// Main thread only, except that SDL_mixer reports finished channels on its audio thread: those reports
// go into a locked queue that Update() drains on the main thread.

#include "Engine/Backend/SDL/Media/AudioClip.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine::Backend {

class AudioSourceCore;

class AudioDevice {
public:
    enum class Mode {
        Closed, // not opened yet
        Sound,  // a real device
        Silent, // no device: the dummy driver mixes in real time into nothing
        Off,    // not even the dummy driver: every call is a no-op and clips hold no samples
    };

    // The mix's rate: every clip of the app is 22.05 kHz, and the mixer keeps each loaded clip in its
    // own format (stereo float at this rate), so a higher rate would only multiply the clips' memory.
    static constexpr int MixRate = 22050;

    static AudioDevice& Instance();

    // Opens the mixer once (MixRate stereo, float samples). Later calls do nothing. True when sound is
    // audible.
    bool Open();
    // Stops every channel, frees cached clips and closes the mixer. Sources stay valid and silent.
    void Close();
    Mode GetMode() const;
    int Frequency() const;
    int ChannelCount() const;

    // Loads an OGG or WAV file, cached by path. Null plus `error` (path and reason) when the file is
    // missing or does not decode. Opens the device first if needed.
    AudioClipPtr LoadClip(const std::string& path, std::string& error);
    // Starts decoding `path` on a worker so that its LoadClip finds it ready (or waits only for the
    // rest of its decode). Opens the device first if needed.
    void PrepareClip(const std::string& path);
    // Whether `path` is a clip the mixer can decode later, without decoding it: an Ogg Vorbis file
    // by its first page, with its length in seconds from its last page. `known` is false for a file
    // of another kind, which only a decode can judge; `error` says what is wrong.
    static bool CheckClipFile(const std::string& path, bool& known, double& length, std::string& error);
    void ClearClipCache();
    // A clip over interleaved 16-bit samples at the mixer's rate and channel count (Frequency(),
    // OutputChannels()), from sample frame `firstFrame` on, converted to the mixer's format when that
    // is float; it keeps the samples alive and is not cached. Null plus `error` when the mixer takes
    // neither. A closed or off device gives a silent clip of the right length, as LoadClip does.
    AudioClipPtr MakePcmClip(const std::string& name, std::shared_ptr<const std::vector<std::int16_t>> pcm,
                             std::size_t firstFrame, std::string& error);
    int OutputChannels() const;
    // The mix is 32-bit float samples (what a device, or SDL's disk driver, is fed) and passes the
    // master limiter, so the sum of every voice stays below full scale.
    bool MixesFloat() const;

    // Once per frame on the main thread: hands finished channels back to their sources.
    void Update();

    // Pauses every source that is sounding, and resumes exactly those later; sources paused on their
    // own before stay paused.
    void PauseAll();
    void ResumeAll();
    bool IsPausedAll() const;

    struct Impl;

private:
    AudioDevice();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    friend class AudioSourceCore;
    std::unique_ptr<Impl> impl;
};

} // namespace Engine::Backend
