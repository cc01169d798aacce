/*
 * Plays a video file into the RawImage on the same object. OnStart resolves the asset name to a
 * path and starts the player; OnUpdate then advances it by unscaled time and copies a frame over
 * only when its serial differs from the last one shown. A failure in either sets `failed`, after
 * which updates return at once, so the error is logged a single time.
 */
#include "Engine/Backend/SDL/DemoVideo.h"

#include "Engine/Backend/SDL/Media/VideoPlayerCore.h"
#include "Engine/Content/Assets.h"
#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/UI/RawImage.h"

ENGINE_COMPONENT(Engine::Backend::DemoVideo, "DemoVideo");

namespace Engine::Backend {

DemoVideo::DemoVideo() = default;
DemoVideo::~DemoVideo() = default;

void DemoVideo::Describe(Fields<DemoVideo>& f) {
    f.Field("video", &DemoVideo::video);
    f.Field("loop", &DemoVideo::loop);
}

void DemoVideo::OnStart() {
    std::string path = Assets::VideoPath(video);
    if (path.empty()) {
        Log::Error("Video not found: '" + video + "' (looked for .mp4 and .webm under Content/)");
        failed = true;
        return;
    }
    player = std::make_unique<VideoPlayerCore>();
    player->SetSource(path);
    player->Play();
}

void DemoVideo::OnUpdate() {
    if (!player || failed)
        return;
    // OnStart does not check whether the source opened, so that error is picked up here. The
    // message reads from the player and must be built before the reset.
    if (!player->PrepareError().empty()) {
        Log::Error("Video " + player->Source() + " cannot be played: " + player->PrepareError());
        failed = true;
        player.reset();
        return;
    }
    // The player advances before the RawImage is looked up, so playback and looping go on even
    // while the object has none.
    const VideoFrame* frame = player->Update(Time::UnscaledDeltaTime());
    if (player->ConsumeFinished() && loop)
        player->Play();
    auto* raw = GetComponent<UI::RawImage>();
    if (!frame || !raw || frame->serial == shownSerial)
        return;
    if (!raw->texture)
        raw->texture = std::make_shared<Texture>();
    raw->texture->width = frame->width;
    raw->texture->height = frame->height;
    raw->texture->rgba = frame->rgba;
    ++raw->texture->serial;
    shownSerial = frame->serial;
}

void DemoVideo::OnDestroy() {
    player.reset();
}

} // namespace Engine::Backend
