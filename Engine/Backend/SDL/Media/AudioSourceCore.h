#pragma once
// One engine audio source: a volume 0..1, a current clip it plays and can loop, and any number of
// overlapping one-shot clips at its volume. Each sound takes a free mixer channel of the device.

#include "Engine/Backend/SDL/Media/AudioClip.h"

#include <vector>

namespace Engine::Backend {

class AudioDevice;

class AudioSourceCore {
public:
    AudioSourceCore();
    explicit AudioSourceCore(AudioDevice& device);
    ~AudioSourceCore();
    AudioSourceCore(const AudioSourceCore&) = delete;
    AudioSourceCore& operator=(const AudioSourceCore&) = delete;

    // Clamped to 0..1; applies at once to everything this source is sounding.
    void SetVolume(float volume);
    float Volume() const { return volume; }

    // A new clip takes effect at the next Play(); the one sounding goes on.
    void SetClip(AudioClipPtr clip);
    const AudioClipPtr& Clip() const { return clip; }

    // Turning looping off while the clip loops lets the current pass finish; turning it on while the
    // clip plays once makes it go on looping.
    void SetLoop(bool loop);
    bool Loop() const { return loop; }

    // Starts the current clip from its beginning (restarting it if it sounds).
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    // Pauses everything this source is sounding; UnPause resumes exactly that.
    void Pause();
    void UnPause();

    // The current clip sounds (started, not finished, not paused). One-shots do not count.
    bool IsPlaying() const;
    // Some sound of this source is paused.
    bool IsPaused() const;
    // The clip or any one-shot is sounding.
    bool IsSounding() const;
    int OneShotCount() const { return static_cast<int>(oneShots.size()); }

    // Plays `clip` once at Volume() * volumeScale, alongside whatever already sounds. It starts even
    // while the source is paused: the pause holds what was sounding at that moment.
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);

private:
    friend class AudioDevice;
    void OnChannelFinished(int channel);
    void OnDeviceClosed();

    AudioDevice& device;
    float volume = 1.0f;
    bool loop = false;
    AudioClipPtr clip;
    int clipChannel = -1;
    std::vector<int> oneShots;
    bool pausedByDevice = false;
};

} // namespace Engine::Backend
