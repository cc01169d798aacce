#pragma once
// Internal to the audio code: the device's channel table, shared by AudioDevice and AudioSourceCore.

#include "Engine/Backend/SDL/Audio/MasterLimiter.h"
#include "Engine/Backend/SDL/Media/AudioDevice.h"
#include "Engine/Backend/SDL/Media/ClipPreloader.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace Engine::Backend {

struct AudioDevice::Impl {
    // Channels grow by doubling up to this; beyond it a new sound is dropped with a warning.
    static constexpr int MaxChannels = 512;
    static constexpr int InitialChannels = 32;

    struct Slot {
        AudioSourceCore* owner = nullptr;
        AudioClipPtr clip;
        float scale = 1.0f; // one-shot volume scale
        bool paused = false;
        bool mixerLoops = false;      // started with endless loops
        bool loopAfterFinish = false; // looping was switched on while it played once
        std::uint32_t startTicks = 0;
        std::uint32_t pausedAt = 0;
        std::uint32_t pausedTotal = 0;
    };
    struct Finished {
        int channel;
        std::uint32_t generation;
    };

    Impl();

    Mode mode = Mode::Closed;
    int frequency = 0;
    int mixerChannels = 0; // output channels (2 = stereo)
    int bytesPerSample = 2;
    // The mix is 32-bit float and ends in `limiter` (on the audio thread, between Open and Close).
    bool floatMix = false;
    MasterLimiter limiter;
    bool warnedNoChannel = false;
    bool pausedAll = false;
    std::vector<Slot> slots;
    // Bumped each time the main thread frees a channel, so a late report from the audio thread about
    // an earlier sound on that channel is recognised and ignored.
    std::unique_ptr<std::atomic<std::uint32_t>[]> generations;
    std::mutex queueMutex;
    std::vector<Finished> finishedQueue;
    std::vector<AudioSourceCore*> sources;
    std::unordered_map<std::string, AudioClipPtr> clips;
    ClipPreloader preloader; // clips decoded ahead of their first play

    bool IsMixing() const { return mode == Mode::Sound || mode == Mode::Silent; }
    int FindFreeChannel();
    int StartVoice(AudioSourceCore* owner, const AudioClipPtr& clip, bool loops, float volume, float scale);
    void HaltVoice(int channel);
    void FreeSlot(int channel);
    void PauseVoice(int channel);
    void ResumeVoice(int channel);
    void SetVoiceVolume(int channel, float volume);
    // Lets an endless loop end after its current pass.
    void EndLoopAfterPass(int channel);
    void KeepLooping(int channel);
    Slot* SlotOf(int channel);
    double VoicePositionMs(const Slot& slot) const;
};

} // namespace Engine::Backend
