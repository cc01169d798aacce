#pragma once
// What audio sources need from the sound output, so the engine's components stay free of the mixer.
// The SDL layer registers its implementation at start-up; a program without one gets a silent output
// that keeps no sound state and says so once.

#include "Engine/Audio/AudioClip.h"

#include <memory>
#include <string>

namespace Engine {

// The sounds of one audio source: its current clip and any overlapping one-shots.
class AudioVoice {
public:
    virtual ~AudioVoice() = default;
    virtual void SetVolume(float volume) = 0;
    virtual void SetLoop(bool loop) = 0;
    // Takes effect at the next Play(); a null clip (or one without decoded samples) plays nothing.
    virtual void SetClip(const std::shared_ptr<AudioClip>& clip) = 0;
    virtual void Play() = 0;
    // Silences the clip and every one-shot.
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void UnPause() = 0;
    virtual void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) = 0;
    // The current clip sounds (started, not finished, not paused); one-shots do not count.
    virtual bool IsPlaying() const = 0;
    // Some sound of this voice is held by a pause.
    virtual bool IsPaused() const = 0;
    // The clip or any one-shot sounds.
    virtual bool IsSounding() const = 0;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::unique_ptr<AudioVoice> CreateVoice() = 0;
    // Loads the samples of clip.path into clip.backendData and sets clip.length.
    virtual bool DecodeClip(AudioClip& clip, std::string& error) = 0;
    // Once per frame on the main thread: finished sounds are handed back to their voices.
    virtual void Update() = 0;

    // Installs the process's output (and the asset loader's clip decoder). Null restores the silent one.
    static void Set(std::unique_ptr<AudioBackend> backend);
    static AudioBackend& Current();
};

} // namespace Engine
