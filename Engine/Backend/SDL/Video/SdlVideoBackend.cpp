// The engine's video player on FFmpeg: each playback is a VideoPlayerCore, whose worker thread opens
// and decodes the clip's picture, and a VideoSound that plays the clip's sound in step with it.
// Registered when the program starts.

#include "Engine/Backend/SDL/Media/VideoPlayerCore.h"
#include "Engine/Backend/SDL/Media/VideoSound.h"
#include "Engine/Video/VideoBackend.h"

namespace Engine::Backend {

namespace {

class FfmpegPlayback final : public VideoPlayback {
public:
    void SetSource(const std::string& path) override {
        core.SetSource(path);
        sound.SetSource(path);
        shownSerial = 0;
    }
    void Prepare() override {
        core.PrepareAsync();
        sound.Prepare();
    }
    bool IsPreparing() const override { return core.IsPreparing(); }
    bool IsPrepared() const override { return core.IsPrepared(); }
    std::string PrepareError() const override { return core.PrepareError(); }
    void Play() override {
        core.Play();
        sound.Prepare();
    }
    void Pause() override { core.Pause(); }
    void Stop() override {
        core.Stop();
        sound.Stop();
        shownSerial = 0;
    }
    bool IsPlaying() const override { return core.IsPlaying(); }
    bool IsPaused() const override { return core.IsPaused(); }
    double Length() const override { return core.Length(); }
    int Width() const override { return core.Width(); }
    int Height() const override { return core.Height(); }
    double Time() const override { return core.Time(); }

    void SetFixedStep(bool on) override { core.SetFixedStep(on); }

    bool Update(double realDelta, Texture& target) override {
        const VideoFrame* frame = core.Update(realDelta);
        sound.Sync(core.IsPlaying() && frame != nullptr, core.IsPaused(), core.Time(), realDelta);
        // The core's serials start again after a restart; any change means a new picture.
        if (frame == nullptr || frame->serial == shownSerial)
            return false;
        shownSerial = frame->serial;
        target.width = frame->width;
        target.height = frame->height;
        target.rgba.assign(frame->rgba.begin(), frame->rgba.end());
        ++target.serial;
        return true;
    }

    bool ConsumeFinished() override { return core.ConsumeFinished(); }

private:
    VideoSound sound;
    VideoPlayerCore core;
    std::uint64_t shownSerial = 0;
};

class FfmpegVideoBackend final : public VideoBackend {
public:
    std::unique_ptr<VideoPlayback> CreatePlayback() override { return std::make_unique<FfmpegPlayback>(); }
};

const bool registered = (VideoBackend::Set(std::make_unique<FfmpegVideoBackend>()), true);

} // namespace

} // namespace Engine::Backend
