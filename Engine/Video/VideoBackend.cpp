/*
 * Holds the process's one video backend and supplies a fallback while none is installed. Players
 * ask Current for a backend and create their playback from it; the fallback's playback turns each
 * attempt into an error text that the player can report.
 */
#include "Engine/Video/VideoBackend.h"

namespace Engine {

namespace {

// Used only by a program linked without a video layer: every clip fails to prepare, saying why.
class NoDecoderPlayback final : public VideoPlayback {
public:
    // A new source drops the error that belonged to the old one.
    void SetSource(const std::string& value) override {
        path = value;
        error.clear();
    }
    void Prepare() override { error = "video " + path + ": this program has no video decoder"; }
    bool IsPreparing() const override { return false; }
    bool IsPrepared() const override { return false; }
    std::string PrepareError() const override { return error; }
    // Goes through Prepare, so the error is set even if nobody prepared first.
    void Play() override { Prepare(); }
    void Pause() override {}
    void Stop() override { error.clear(); }
    bool IsPlaying() const override { return false; }
    bool IsPaused() const override { return false; }
    double Length() const override { return 0; }
    int Width() const override { return 0; }
    int Height() const override { return 0; }
    double Time() const override { return 0; }
    void SetFixedStep(bool) override {}
    bool Update(double, Texture&) override { return false; }
    bool ConsumeFinished() override { return false; }

private:
    std::string path;
    std::string error;
};

class NoDecoderBackend final : public VideoBackend {
public:
    std::unique_ptr<VideoPlayback> CreatePlayback() override { return std::make_unique<NoDecoderPlayback>(); }
};

// A static inside a function is built on first use, so Set also works during another file's static
// initialisation.
std::unique_ptr<VideoBackend>& Installed() {
    static std::unique_ptr<VideoBackend> backend;
    return backend;
}

} // namespace

// Destroys the previous backend, so a reference obtained earlier from Current must not be kept
// across this call.
void VideoBackend::Set(std::unique_ptr<VideoBackend> backend) {
    Installed() = std::move(backend);
}

VideoBackend& VideoBackend::Current() {
    static NoDecoderBackend none;
    if (Installed())
        return *Installed();
    return none;
}

} // namespace Engine
