// The engine's audio sources on SDL_mixer: each voice is an AudioSourceCore on the one AudioDevice.
// Registered when the program starts, so every program linked with this layer has real sound (or the
// device's silent mode, with its one warning line, on a machine without a sound device).

#include "Engine/Audio/AudioBackend.h"
#include "Engine/Backend/SDL/Media/AudioDevice.h"
#include "Engine/Backend/SDL/Media/AudioSourceCore.h"
#include "Engine/Core/Log.h"

#include <string>
#include <unordered_set>

namespace Engine::Backend {

namespace {

// The mixer's clip behind an asset, decoded the first time it is played (or when the asset was made
// by hand with only a path). A clip that cannot be decoded says so once and stays silent.
AudioClipPtr NativeClip(const std::shared_ptr<Engine::AudioClip>& clip) {
    if (!clip)
        return nullptr;
    if (!clip->backendData && !clip->path.empty()) {
        static std::unordered_set<std::string> failed;
        if (failed.count(clip->path))
            return nullptr;
        std::string error;
        AudioClipPtr native = AudioDevice::Instance().LoadClip(clip->path, error);
        if (!native) {
            failed.insert(clip->path);
            Engine::Log::Error(error);
            return nullptr;
        }
        clip->length = static_cast<float>(native->Length());
        clip->backendData = native;
    }
    return std::static_pointer_cast<Backend::AudioClip>(clip->backendData);
}

class SdlVoice final : public AudioVoice {
public:
    void SetVolume(float volume) override { core.SetVolume(volume); }
    void SetLoop(bool loop) override { core.SetLoop(loop); }
    void SetClip(const std::shared_ptr<Engine::AudioClip>& clip) override { core.SetClip(NativeClip(clip)); }
    void Play() override { core.Play(); }
    void Stop() override { core.Stop(); }
    void Pause() override { core.Pause(); }
    void UnPause() override { core.UnPause(); }
    void PlayOneShot(const std::shared_ptr<Engine::AudioClip>& clip, float volumeScale) override {
        core.PlayOneShot(NativeClip(clip), volumeScale);
    }
    bool IsPlaying() const override { return core.IsPlaying(); }
    bool IsPaused() const override { return core.IsPaused(); }
    bool IsSounding() const override { return core.IsSounding(); }

private:
    AudioSourceCore core;
};

class SdlAudioBackend final : public AudioBackend {
public:
    std::unique_ptr<AudioVoice> CreateVoice() override { return std::make_unique<SdlVoice>(); }

    bool DecodeClip(Engine::AudioClip& clip, std::string& error) override {
        // A clip the mixer will surely take is only checked now and decoded on a worker, taken at its
        // first play: a scene's whole sound table decoded as the scene loads stalled that frame for
        // a third of a second.
        bool known = false;
        double length = 0;
        if (!AudioDevice::CheckClipFile(clip.path, known, length, error))
            return false;
        if (known) {
            clip.length = static_cast<float>(length);
            AudioDevice::Instance().PrepareClip(clip.path);
            return true;
        }
        AudioClipPtr native = AudioDevice::Instance().LoadClip(clip.path, error);
        if (!native)
            return false;
        clip.length = static_cast<float>(native->Length());
        clip.backendData = native;
        return true;
    }

    void Update() override {
        // Nothing to hand back before the first sound opened the device.
        if (AudioDevice::Instance().GetMode() != AudioDevice::Mode::Closed)
            AudioDevice::Instance().Update();
    }
};

const bool registered = (AudioBackend::Set(std::make_unique<SdlAudioBackend>()), true);

} // namespace

} // namespace Engine::Backend
