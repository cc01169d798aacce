#pragma once
// The colouring book's first-time guide: a dark veil with a round window (the spotlight mask) glides
// onto a swatch and then onto the picture, and the tutorial hand taps at each.

#include "Engine/Content/RefCodec.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Handle.h"
#include "Game/Script/Animation/HandAnimation.h"

#include <functional>

class ColorPictureTut : public Engine::Component {
public:
    static constexpr float MoveDelay = 0.5f, MoveTime = 0.5f, HandTime = 0.5f, ClickHold = 1.5f;
    static constexpr float CloseTime = 0.75f;
    static constexpr float SwatchScale = 4, FrameScale = 5;
    static constexpr Engine::Vector3 HandOffset{0.5f, -1, 0};

    Engine::Ref<HandAnimation> hand;
    Engine::Ref<Engine::Transform> maskTrans;
    Engine::Tween::Handle tweenMove, tweenScale, tweenDelay;

    static void Describe(Engine::Fields<ColorPictureTut>& f) {
        f.Field("hand", &ColorPictureTut::hand);
        f.Field("maskTrans", &ColorPictureTut::maskTrans);
    }

    // The whole guide: the first swatch, then the frame, then it folds away.
    void PlayIntro(Engine::Transform* firstSwatch, Engine::Transform* frame);
    void MoveMask(Engine::Transform* target, float scale, std::function<void()> callback);
    void StopTut();

    std::string_view TypeName() const override { return "ColorPictureTut"; }

protected:
    void OnDestroy() override;

private:
    void ShowHand(bool show);
    Engine::Tween::Handle closing;
};
