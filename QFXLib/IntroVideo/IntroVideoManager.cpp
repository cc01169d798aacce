/*
 * Runs one playback from Play to a single hand-over. OnStart calls Play with a callback that loads
 * scene 1; Play starts the player and the routine IEStopAtEnd. The routine, the skip button and a
 * player error all lead to Stop, which reaches Finish at once or after the fade, and Finish calls
 * the stored callback. The finished flag, cleared by Play and set by Finish, keeps that callback
 * to one call for each Play. Scene references are fetched at each use, and a null one skips its
 * step.
 */
#include "QFXLib/IntroVideo/IntroVideoManager.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Statics.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RectTransform.h"
#include "QFXLib/Common/TweenManager.h"
#include "QFXLib/HUDSystem/Button/ButtonBase.h"

namespace QFX::MediaPlayer {

ENGINE_COMPONENT(IntroVideoManager, "IntroVideoManager");

namespace {
Engine::Ref<IntroVideoManager> instance;
const bool resetRegistered = (Engine::Statics::OnReset([] { instance.Reset(); }), true);
} // namespace

IntroVideoManager* IntroVideoManager::Instance() {
    return instance.Get();
}
void IntroVideoManager::SetInstance(IntroVideoManager* manager) {
    instance = manager;
}

void IntroVideoManager::Describe(Engine::Fields<IntroVideoManager>& f) {
    f.Field("videoPlayer", &IntroVideoManager::videoPlayer);
    f.Field("bgVideoImage", &IntroVideoManager::bgVideoImage);
    f.Field("videoImage", &IntroVideoManager::videoImage);
    f.Field("skipBtn", &IntroVideoManager::skipBtn);
    f.Field("textureSize", &IntroVideoManager::textureSize);
}

void IntroVideoManager::OnCreate() {
    (void)resetRegistered;
    // The first manager created becomes the instance; a later one leaves it alone but still sets
    // up and plays its own film.
    if (!instance)
        instance = this;
    if (Engine::UI::Image* bg = bgVideoImage.Get())
        bg->GetGameObject()->SetActive(false);
    if (Engine::UI::RawImage* image = videoImage.Get())
        image->GetGameObject()->SetActive(false);
    if (ButtonBase* skip = skipBtn.Get()) {
        skip->GetGameObject()->SetActive(false);
        // Clearing first leaves the skip handler below as the button's sole listener at this
        // point.
        skip->onClick.Clear();
        skip->onClick += Engine::MakeCallback(this, &IntroVideoManager::Callback_OnClickSkipBtn);
    }
    if (Engine::VideoPlayer* player = videoPlayer.Get())
        player->errorReceived += Engine::MakeCallback(this, &IntroVideoManager::OnVideoError);
}

void IntroVideoManager::OnDestroy() {
    // The fade's completion handler captures this object, so the tween must not outlive it.
    fade.Kill();
    if (Engine::VideoPlayer* player = videoPlayer.Get())
        player->errorReceived -= Engine::MakeCallback(this, &IntroVideoManager::OnVideoError);
    if (ButtonBase* skip = skipBtn.Get())
        skip->onClick -= Engine::MakeCallback(this, &IntroVideoManager::Callback_OnClickSkipBtn);
}

void IntroVideoManager::OnStart() {
    FitVideoImage();
    Play([] { Engine::Runtime::Current().Scenes().LoadSceneAsync(1); }, true);
}

void IntroVideoManager::OnUpdate() {
    // The picture's size is known with its first frame, which comes from the decoder after start.
    if (!fitted)
        FitVideoImage();
}

// Keeps the width of this object's own rectangle and derives the height from the picture: a
// 1920x1080 texture in a rectangle 1080 wide gives 1080 / 1.778, about 607.5. Each early return
// leaves fitted false, so OnUpdate tries again in the next frame.
void IntroVideoManager::FitVideoImage() {
    Engine::UI::RawImage* image = videoImage.Get();
    Engine::RectTransform* own = GetRectTransform();
    if (!image || !own)
        return;
    const std::shared_ptr<Engine::Texture> texture = image->texture;
    if (!texture || texture->width <= 0 || texture->height <= 0)
        return;
    const float width = own->Size().x;
    // Both sides are cast because integer division would turn 1920 / 1080 into 1.
    const float aspect = static_cast<float>(texture->width) / static_cast<float>(texture->height);
    if (Engine::RectTransform* rect = image->GetRectTransform())
        rect->SetSizeDelta({width, width / aspect});
    fitted = true;
}

void IntroVideoManager::Play(std::function<void()> whenOver, bool skipable) {
    if (Engine::UI::Image* bg = bgVideoImage.Get()) {
        bg->GetGameObject()->SetActive(true);
        // A fade from an earlier playback leaves the backdrop at alpha 0, so it is made opaque
        // again here.
        Engine::Color c = bg->color;
        c.a = 1;
        bg->color = c;
    }
    if (Engine::UI::RawImage* image = videoImage.Get())
        image->GetGameObject()->SetActive(true);
    if (ButtonBase* skip = skipBtn.Get())
        skip->GetGameObject()->SetActive(skipable);
    onComplete = std::move(whenOver);
    // Must be cleared before the film can end, since Stop and Finish both return at once while it
    // is set.
    finished = false;
    Engine::VideoPlayer* player = videoPlayer.Get();
    if (!player) {
        Engine::Log::Warning("Null video");
        return;
    }
    player->Play();
    playing = true;
    StartRoutine(IEStopAtEnd(), "IEStopAtEnd");
}

Engine::Routine IntroVideoManager::IEStopAtEnd() {
    // The film's time starts with its first picture, and the clip's length counts from there. A
    // fixed-step run shows it in the frame of Play already (the video player waits for it there, so
    // a run replays exactly) and counts from the next frame; a real-time run counts from whenever
    // the decoder delivers it. A clip that fails never shows one (its error stops the intro).
    if (Engine::Runtime::Current().Options().fixedStep > 0)
        co_await Engine::WaitFrame{};
    co_await Engine::WaitUntil{[this] {
        Engine::VideoPlayer* player = videoPlayer.Get();
        return !player ||
               (player->IsPrepared() && player->targetTexture && player->targetTexture->serial > 0);
    }};
    Engine::VideoPlayer* player = videoPlayer.Get();
    const double length = player ? player->Length() : 0.0;
    // A 12 second clip stops 12.1 seconds after its first picture. If the player is gone, the
    // length counts as 0 and only EndWait remains.
    co_await Engine::WaitSeconds{static_cast<float>(length) + EndWait};
    Stop(true);
}

void IntroVideoManager::OnVideoError(Engine::VideoPlayer* /*player*/, std::string /*error*/) {
    // Errors count only between Play and Stop, so one reported after a skip does not end the intro
    // again.
    if (playing)
        Stop(false);
}

void IntroVideoManager::Stop(bool anim) {
    // A second stop (a skip during the fade) must not hand over twice.
    if (finished)
        return;
    // Ends the pending IEStopAtEnd, which would otherwise call Stop again later when the film is
    // skipped early.
    StopAllRoutines();
    playing = false;
    if (Engine::VideoPlayer* player = videoPlayer.Get())
        player->Stop();
    if (ButtonBase* skip = skipBtn.Get())
        skip->GetGameObject()->SetActive(false);
    if (Engine::UI::RawImage* image = videoImage.Get())
        image->GetGameObject()->SetActive(false);
    Engine::UI::Image* bg = bgVideoImage.Get();
    // Without a backdrop there is nothing to fade, so even an animated stop goes straight to
    // Finish.
    if (anim && bg) {
        fade.Kill();
        fade = QFX::Common::TweenManager::Instance()
                   .TweenChangeAlphaImage(bg, 1, 0, FadeSeconds)
                   .OnComplete([this] { Finish(); });
        return;
    }
    Finish();
}

void IntroVideoManager::Finish() {
    if (finished)
        return;
    // Set before the callback runs, so a Stop made from inside it returns at its first check.
    finished = true;
    if (onComplete)
        onComplete();
    if (Engine::UI::Image* bg = bgVideoImage.Get())
        bg->GetGameObject()->SetActive(false);
}

void IntroVideoManager::SetVideoClip(const std::string& video) {
    if (Engine::VideoPlayer* player = videoPlayer.Get())
        player->SetClip(video);
}

void IntroVideoManager::Callback_OnClickSkipBtn() {
    Stop(false);
}

} // namespace QFX::MediaPlayer
