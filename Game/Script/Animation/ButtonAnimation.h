#pragma once
// Makes a button call attention to itself: a Play button bounces at irregular intervals, a Switch
// button nudges sideways and throbs, Other does nothing. Deactivating it stops the motion and puts
// the button back where and how big it was.

#include "Engine/Core/Math.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/EnumNames.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Tween/Handle.h"

class ButtonAnimation : public Engine::Component {
public:
    enum class ButtonType { Switch = 0, Play = 1, Other = 2 };

    ButtonType buttonType = ButtonType::Other;
    Engine::Vector3 startPos;
    Engine::Vector3 startScale{1, 1, 1};
    Engine::Tween::Handle tween;
    Engine::Tween::Handle scaleTween;

    static void Describe(Engine::Fields<ButtonAnimation>& f) {
        f.Field("buttonType", &ButtonAnimation::buttonType);
    }

    void PlayButtonAnim();

protected:
    void OnStart() override;
    void OnDisable() override;

private:
    bool recorded = false; // startPos and startScale hold the button's own values
};

template <> struct Engine::EnumNames<ButtonAnimation::ButtonType> {
    using B = ButtonAnimation::ButtonType;
    static constexpr Engine::EnumName<B> items[] = {
        {B::Switch, "Switch"}, {B::Play, "Play"}, {B::Other, "Other"}};
};
