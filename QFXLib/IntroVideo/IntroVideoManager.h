#pragma once
// The intro film on a scene of its own: full width over a backdrop, with its sound, and a skip
// button. Skipping goes straight on; a film that ends by itself fades its backdrop out first. Then
// the scene with build index 1 (the home screen) is loaded. A film that cannot be read goes straight
// on too: the video player has already written the one error line naming the file.

#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Tween/Handle.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RawImage.h"
#include "Engine/Video/VideoPlayer.h"

#include <functional>
#include <string>

class ButtonBase;

namespace QFX::MediaPlayer {

class IntroVideoManager : public Engine::Component {
public:
    static constexpr float EndWait = 0.1f;      // after the clip's length, game time
    static constexpr float FadeSeconds = 0.25f; // the backdrop's fade when the film ends by itself

    static IntroVideoManager* Instance();
    static void SetInstance(IntroVideoManager* manager);

    std::function<void()> onComplete;
    Engine::Ref<Engine::VideoPlayer> videoPlayer;
    Engine::Ref<Engine::UI::Image> bgVideoImage;
    Engine::Ref<Engine::UI::RawImage> videoImage;
    Engine::Ref<ButtonBase> skipBtn;
    Engine::Vector2 textureSize; // kept for designers; the picture's own size decides the layout

    void Play(std::function<void()> onComplete, bool skipable);
    void Stop(bool anim);
    void SetVideoClip(const std::string& video);
    void Callback_OnClickSkipBtn();

    static void Describe(Engine::Fields<IntroVideoManager>& f);
    std::string_view TypeName() const override { return "IntroVideoManager"; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    Engine::Routine IEStopAtEnd();
    void OnVideoError(Engine::VideoPlayer* player, std::string error);
    void FitVideoImage();
    void Finish();

    Engine::Tween::Handle fade;
    bool playing = false;
    bool fitted = false;
    bool finished = false;
};

} // namespace QFX::MediaPlayer
