#pragma once
// One play-mode button of the in-game menu. A press asks the menu for its session; while the menu is
// browsing the button pulses now and then to invite a press. The menu gives it its id, which is
// also the index of its session template.

#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Tween/Handle.h"
#include "QFXLib/HUDSystem/Button/ButtonBase.h"

class PlayModeItem : public Engine::Component {
public:
    static constexpr float PulseWaitMin = 3, PulseWaitMax = 5;
    static constexpr float PulseGrow = 0.1f;
    static constexpr float PulseTime = 0.5f;

    int id = 0;                     // set by the menu on its first frame
    Engine::Ref<ButtonBase> button; // the button; the object's Image is its picture
    bool isBorrik = false;          // never pulses
    bool canClick = false;          // whether a press starts its session
    Engine::Tween::Handle tween;    // the running pulse

    static void Describe(Engine::Fields<PlayModeItem>& f) {
        f.Field("button", &PlayModeItem::button);
        f.Field("isBorrik", &PlayModeItem::isBorrik);
    }

    // Accepts presses again and starts pulsing.
    void EnableMode();
    void OnButtonClick();
    // After a random 3 to 5 s, swells by 0.1 from its resting size and back, then waits again.
    void Animate();
    // Stops the pulse at the resting size. A session has been asked for, so the button also stops
    // accepting presses until the menu is back (one session at a time).
    void StopAnimate();

    std::string_view TypeName() const override { return "PlayModeItem"; }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    bool listening = false;
    Engine::Vector3 restScale{1, 1, 1}; // the size the scene gives the card; pulses start from it
};
