/*
 * Holds the one sound output of the process and stands a shared silent one in when none is
 * installed. The per-frame update and clip decoding both ask Current() at each call, so they
 * follow whatever Set() installed last. Voices already handed out are not replaced by Set().
 */
#include "Engine/Audio/AudioBackend.h"

#include "Engine/Content/Assets.h"
#include "Engine/Core/Log.h"
#include "Engine/Runtime/Runtime.h"

namespace Engine {

namespace {

// Used only by a program linked without a sound layer: nothing sounds, and nothing claims to.
class SilentVoice final : public AudioVoice {
public:
    void SetVolume(float) override {}
    void SetLoop(bool) override {}
    void SetClip(const std::shared_ptr<AudioClip>&) override {}
    void Play() override {}
    void Stop() override {}
    void Pause() override {}
    void UnPause() override {}
    void PlayOneShot(const std::shared_ptr<AudioClip>&, float) override {}
    bool IsPlaying() const override { return false; }
    bool IsPaused() const override { return false; }
    bool IsSounding() const override { return false; }
};

class SilentBackend final : public AudioBackend {
public:
    std::unique_ptr<AudioVoice> CreateVoice() override {
        if (!warned) {
            warned = true;
            Log::Warning("Audio: this program has no sound output, audio sources stay silent");
        }
        return std::make_unique<SilentVoice>();
    }
    // Reports success and leaves the clip as it came, without samples and with its length
    // unchanged.
    bool DecodeClip(AudioClip&, std::string&) override { return true; }
    void Update() override {}

private:
    bool warned = false;
};

// A function-local static is built on the first call, so code that runs during static
// initialization in another source file still finds it constructed.
std::unique_ptr<AudioBackend>& Installed() {
    static std::unique_ptr<AudioBackend> backend;
    return backend;
}

SilentBackend& Silent() {
    static SilentBackend silent;
    return silent;
}

// The comma expression runs the registration during static initialization and yields true as the
// variable's value.
const bool frameHookRegistered =
    (Runtime::RegisterFrameHook(FramePhase::Input, "Audio",
                                [](Runtime&) { AudioBackend::Current().Update(); }),
     true);

} // namespace

void AudioBackend::Set(std::unique_ptr<AudioBackend> backend) {
    Installed() = std::move(backend);
    if (Installed()) {
        Assets::SetClipDecoder([](AudioClip& clip, std::string& error) {
            return AudioBackend::Current().DecodeClip(clip, error);
        });
    } else {
        Assets::SetClipDecoder(nullptr);
    }
}

AudioBackend& AudioBackend::Current() {
    if (Installed())
        return *Installed();
    return Silent();
}

} // namespace Engine
