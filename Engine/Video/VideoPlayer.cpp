/*
 * Plays a clip or url into a texture shown by a RawImage. Play and Prepare go through Bind, which
 * hands a changed source to the playback; OnUpdate then advances the clock, copies pictures into
 * targetTexture and raises the events. A failure is latched in failed, which halts updates until
 * Stop clears it or the source changes.
 */
#include "Engine/Video/VideoPlayer.h"

#include "Engine/Content/Assets.h"
#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Storage/Paths.h"
#include "Engine/Video/VideoBackend.h"

ENGINE_COMPONENT(Engine::VideoPlayer, "VideoPlayer");

namespace Engine {

void VideoPlayer::Describe(Fields<VideoPlayer>& f) {
    f.Field("clip", &VideoPlayer::clip);
    f.Field("url", &VideoPlayer::url);
    f.Field("targetImage", &VideoPlayer::targetImage);
    f.Field("playOnAwake", &VideoPlayer::playOnAwake);
    f.Field("isLooping", &VideoPlayer::isLooping);
}

VideoPlayer::VideoPlayer() : targetTexture(std::make_shared<Texture>()) {}

VideoPlayer::~VideoPlayer() = default;

bool VideoPlayer::FixedStepRun() {
    return Runtime::Exists() && Runtime::Current().Options().fixedStep > 0;
}

// Created on first need from the backend installed at that moment; the fixed-step mode is set once
// here and kept for the playback's life.
VideoPlayback& VideoPlayer::Playback() {
    if (!playback) {
        playback = VideoBackend::Current().CreatePlayback();
        playback->SetFixedStep(FixedStepRun());
    }
    return *playback;
}

// The clip must be cleared because SourcePath prefers it over the url.
void VideoPlayer::SetSource(std::string path) {
    url = std::move(path);
    clip.clear();
    Stop();
}

void VideoPlayer::SetClip(std::string assetName) {
    clip = std::move(assetName);
    Stop();
}

std::string VideoPlayer::SourcePath() const {
    return clip.empty() ? url : Assets::VideoPath(clip);
}

bool VideoPlayer::Bind() {
    // Designers and callers may also write the fields directly; a changed source starts afresh.
    const std::string path = SourcePath();
    // The bound flag makes the very first call count as a change even when the path is empty and
    // so equals boundPath.
    if (!bound || path != boundPath) {
        // Must come before the report below: Stop clears failed, and Report stays silent while it
        // is set.
        Stop();
        boundPath = path;
        bound = true;
        if (path.empty()) {
            Report(clip.empty() ? "no video source set"
                                : "video '" + clip + "' not found under " + Paths::ContentPath());
            return false;
        }
        Playback().SetSource(path);
    }
    return !failed;
}

void VideoPlayer::Report(const std::string& error) {
    if (failed)
        return;
    // Set before the event is raised, so a handler that calls Play again with the same source is
    // turned away by Bind instead of reporting in a loop.
    failed = true;
    const std::string where = gameObject ? gameObject->Path() : std::string("?");
    Log::Error("VideoPlayer on '" + where + "': cannot play: " + error);
    errorReceived.Invoke(this, error);
}

void VideoPlayer::Prepare() {
    if (Bind())
        Playback().Prepare();
}

bool VideoPlayer::IsPrepared() const {
    return playback && !failed && playback->IsPrepared();
}

// Also looks at the playback itself, because its error reaches failed only at the next OnUpdate.
bool VideoPlayer::PrepareFailed() const {
    return failed || (playback && !playback->PrepareError().empty());
}

void VideoPlayer::Play() {
    if (!Bind())
        return;
    ShowOnTargetImage();
    Playback().Play();
    // A fixed-step run shows the first picture in the very frame that starts the film: the
    // playback waits (bounded) for it here, where a real-time run never blocks a frame.
    if (FixedStepRun())
        playback->Update(0.0, *targetTexture);
}

void VideoPlayer::Pause() {
    if (playback)
        playback->Pause();
}

// Keeps boundPath, so a later Play of the same source prepares again without another SetSource.
// Clearing both flags lets the next attempt raise its events.
void VideoPlayer::Stop() {
    if (playback)
        playback->Stop();
    failed = false;
    preparedReported = false;
    ClearTexture();
}

bool VideoPlayer::IsPlaying() const {
    return playback && playback->IsPlaying();
}
bool VideoPlayer::IsPaused() const {
    return playback && playback->IsPaused();
}
double VideoPlayer::Length() const {
    return playback ? playback->Length() : 0.0;
}
int VideoPlayer::Width() const {
    return playback ? playback->Width() : 0;
}
int VideoPlayer::Height() const {
    return playback ? playback->Height() : 0;
}
double VideoPlayer::Time() const {
    return playback ? playback->Time() : 0.0;
}

void VideoPlayer::ClearTexture() {
    // An already empty texture is skipped, so repeated stops do not bump the serial for nothing.
    // Once emptied, RawImage::HasContent is false and the last picture disappears.
    if (targetTexture && (targetTexture->width != 0 || !targetTexture->rgba.empty())) {
        targetTexture->width = targetTexture->height = 0;
        targetTexture->rgba.clear();
        ++targetTexture->serial;
    }
}

// Repeated every update, so an image assigned later, or one whose texture was replaced, gets the
// player's texture again.
void VideoPlayer::ShowOnTargetImage() {
    if (!targetTexture)
        targetTexture = std::make_shared<Texture>();
    if (UI::RawImage* image = targetImage.Get(); image && image->texture != targetTexture)
        image->texture = targetTexture;
}

void VideoPlayer::OnEnable() {
    ShowOnTargetImage();
    if (playOnAwake && !SourcePath().empty())
        Play();
}

void VideoPlayer::OnUpdate() {
    if (!playback || failed)
        return;
    // The update first: in fixed-step runs it is where the frame waits for the decoder, so the
    // preparation's outcome below is the same in every run of this frame.
    ShowOnTargetImage();
    // Unscaled time keeps the film at real speed when game time is slowed or paused.
    playback->Update(Time::UnscaledDeltaTime(), *targetTexture);
    // Report sets failed, so later updates return at the top and the error is raised once.
    if (const std::string error = playback->PrepareError(); !error.empty()) {
        Report(error);
        return;
    }
    if (!preparedReported && playback->IsPrepared()) {
        preparedReported = true;
        prepareCompleted.Invoke(this);
    }
    if (playback->ConsumeFinished()) {
        loopPointReached.Invoke(this);
        // The handler may have disabled or destroyed this player, so both are checked again before
        // looping. Play after the end starts from the beginning.
        if (isLooping && playback && IsActiveAndEnabled())
            playback->Play();
    }
}

// Disabling ends playback and blanks the picture; enabling again starts the film only with
// playOnAwake.
void VideoPlayer::OnDisable() {
    Stop();
}

void VideoPlayer::OnDestroy() {
    Stop();
    playback.reset();
}

} // namespace Engine
