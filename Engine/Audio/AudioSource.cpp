/*
 * Lets game code and direct field writes control a backend voice that is created only when
 * something first has to play. Setters, play operations and the late update all go through Sync,
 * which clamps the volume and sends the voice only what changed. Two separate flags record who
 * paused the voice, PauseAll or the app going to the background, so that each resumes only what it
 * held itself.
 */
#include "Engine/Audio/AudioSource.h"

#include "Engine/Audio/AudioBackend.h"
#include "Engine/Content/Assets.h"
#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/GameObject.h"

#include <algorithm>
#include <vector>

ENGINE_COMPONENT(Engine::AudioSource, "AudioSource");

namespace Engine {

namespace {

// Every live source, for pausing and resuming them all at once. Main thread only.
std::vector<AudioSource*>& LiveSources() {
    static std::vector<AudioSource*> sources;
    return sources;
}

} // namespace

void AudioSource::Describe(Fields<AudioSource>& f) {
    f.Field("clip", &AudioSource::clip);
    f.Field("volume", &AudioSource::volume);
    f.Field("loop", &AudioSource::loop);
    f.Field("playOnAwake", &AudioSource::playOnAwake);
}

AudioSource::AudioSource() {
    LiveSources().push_back(this);
}

AudioSource::~AudioSource() {
    voice.reset();
    std::erase(LiveSources(), this);
}

AudioVoice& AudioSource::Voice() {
    if (!voice) {
        voice = AudioBackend::Current().CreateVoice();
        // The pushed values describe a fresh voice. -1 lies outside 0..1, so the first Sync always
        // sends the volume, while loop and clip are sent only if they differ from off and null.
        pushedVolume = -1;
        pushedClip.reset();
        pushedLoop = false;
        voice->SetLoop(false);
    }
    return *voice;
}

void AudioSource::Sync() {
    // Clamping comes before the comparison. A tween that overshoots to 1.5 is stored as 1 and,
    // once 1 has been pushed, causes no further calls.
    volume = std::clamp(volume, 0.0f, 1.0f);
    AudioVoice& v = Voice();
    if (volume != pushedVolume) {
        v.SetVolume(volume);
        pushedVolume = volume;
    }
    if (loop != pushedLoop) {
        v.SetLoop(loop);
        pushedLoop = loop;
    }
    if (clip != pushedClip) {
        v.SetClip(clip);
        pushedClip = clip;
    }
}

bool AudioSource::CanPlay(const char* operation) const {
    if (IsActiveAndEnabled())
        return true;
    Log::Warning(std::string("AudioSource on '") + (gameObject ? gameObject->Path() : std::string("?")) +
                 "': " + operation + " ignored, the source is disabled or inactive");
    return false;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> value) {
    clip = std::move(value);
    if (voice)
        Sync();
}

void AudioSource::SetVolume(float value) {
    volume = value;
    if (voice)
        Sync();
    else
        volume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::SetLoop(bool value) {
    loop = value;
    if (voice)
        Sync();
}

void AudioSource::Play() {
    if (!CanPlay("Play"))
        return;
    Sync();
    voice->Play(); // one-shots held by PauseAll stay held until ResumeAll
}

void AudioSource::Stop() {
    // Forgetting both holds keeps a later ResumeAll or return to the foreground from resuming a
    // source that was stopped in the meantime.
    pausedByAll = false;
    pausedByApp = false;
    if (voice)
        voice->Stop();
}

void AudioSource::Pause() {
    if (voice)
        voice->Pause();
}

void AudioSource::UnPause() {
    pausedByAll = false;
    pausedByApp = false;
    if (voice)
        voice->UnPause();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("AudioSource on '" + (gameObject ? gameObject->Path() : std::string("?")) +
                     "': PlayOneShot without a clip");
        return;
    }
    if (!CanPlay("PlayOneShot"))
        return;
    Sync();
    // A negative scale counts as 0. There is no upper limit here, so a scale of 2 is passed on as
    // 2.
    voice->PlayOneShot(oneShot, std::max(0.0f, volumeScale));
}

bool AudioSource::IsPlaying() const {
    return voice && voice->IsPlaying();
}
bool AudioSource::IsPaused() const {
    return voice && voice->IsPaused();
}
bool AudioSource::IsSounding() const {
    return voice && voice->IsSounding();
}

void AudioSource::PauseAll() {
    for (AudioSource* source : LiveSources()) {
        // IsSounding is false without a voice, so the voice can be used below without a check. A
        // source already held keeps its flag and is not paused twice.
        if (!source->pausedByAll && source->IsActiveAndEnabled() && source->IsSounding()) {
            source->voice->Pause();
            source->pausedByAll = true;
        }
    }
}

void AudioSource::ResumeAll() {
    for (AudioSource* source : LiveSources()) {
        if (source->pausedByAll) {
            source->pausedByAll = false;
            // When both holds are set, the first to be released only clears its own flag and the
            // second resumes the voice.
            if (!source->pausedByApp)
                source->voice->UnPause();
        }
    }
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip)
        Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnLateUpdate() {
    // Without a voice only the clamp is needed; going through Sync would create a voice for a
    // source that has never played.
    if (voice)
        Sync();
    else
        volume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::OnAppPause(bool paused) {
    // The flag is set only if something was sounding, so coming back to the foreground does not
    // resume a source that was paused on its own.
    if (paused && !pausedByApp && IsSounding()) {
        voice->Pause();
        pausedByApp = true;
    } else if (!paused && pausedByApp) {
        pausedByApp = false;
        if (!pausedByAll)
            voice->UnPause();
    }
}

void AudioSource::OnDestroy() {
    Stop();
    voice.reset();
}

} // namespace Engine
