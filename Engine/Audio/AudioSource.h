#pragma once
// An audio source on a scene object: a volume 0..1, a current clip that it plays and can loop, and
// any number of overlapping one-shot clips at its volume. Its sounds stop when it is disabled,
// deactivated or destroyed. Designer fields: clip (sound asset name), volume, loop, playOnAwake.

#include "Engine/Audio/AudioClip.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"

#include <memory>

namespace Engine {

class AudioVoice;

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    // Kept in 0..1. Writing the fields directly (a tween of the volume) takes effect at the end of
    // the frame, or at once through the setters and operations.
    float volume = 1;
    bool loop = false;
    // Plays the clip whenever the source becomes active.
    bool playOnAwake = true;

    AudioSource();
    ~AudioSource() override;

    void SetClip(std::shared_ptr<AudioClip> value);
    const std::shared_ptr<AudioClip>& GetClip() const { return clip; }
    void SetVolume(float value);
    float GetVolume() const { return volume; }
    // Switching looping off while the clip loops lets the current pass finish.
    void SetLoop(bool value);

    // Starts the clip from its beginning (restarting it if it sounds).
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    // Holds everything this source is sounding; UnPause resumes exactly that.
    void Pause();
    void UnPause();
    // Plays `oneShot` once at volume * volumeScale beside whatever already sounds.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);

    // The clip sounds (one-shots do not count).
    bool IsPlaying() const;
    bool IsPaused() const;
    // The clip or a one-shot sounds.
    bool IsSounding() const;

    // Holds every active source that is sounding (a full-screen ad over the game); ResumeAll resumes
    // exactly those, so sources paused on their own stay paused.
    static void PauseAll();
    static void ResumeAll();

    static void Describe(Fields<AudioSource>& f);
    std::string_view TypeName() const override { return "AudioSource"; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;
    void OnDestroy() override;
    // The app in the background is silent; coming back resumes what it held.
    void OnAppPause(bool paused) override;

private:
    AudioVoice& Voice();
    // Pushes the designer fields to the voice when they changed since the last push.
    void Sync();
    bool CanPlay(const char* operation) const;

    std::unique_ptr<AudioVoice> voice;
    float pushedVolume = -1;
    bool pushedLoop = false;
    std::shared_ptr<AudioClip> pushedClip;
    bool pausedByAll = false;
    bool pausedByApp = false;
};

} // namespace Engine
