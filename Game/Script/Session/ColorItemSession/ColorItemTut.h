#pragma once
// The first-time guide of the colour-the-items game: the tutorial hand visits its own cards one by
// one and taps each, which shows the thing on it; then the cards go dark and the hand starts over.
// The confirm button pulses now and then; pressing it hides the guide behind a flash and lets the
// game count the child's taps.

#include "Engine/Audio/AudioClip.h"
#include "Engine/Content/Assets.h"
#include "Engine/Content/RefCodec.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Handle.h"

#include <memory>
#include <vector>

class ButtonBase;
class HandAnimation;
class PictureItem;

class ColorItemTut : public Engine::Component {
public:
    static constexpr Engine::Vector3 HandOffset{0, -1, 0};
    static constexpr float StartDelay = 1, MoveSeconds = 1, TapSeconds = 1;
    static constexpr float PulseGrow = 0.25f, PulseSeconds = 0.5f, PulseMinDelay = 1, PulseMaxDelay = 3;
    static constexpr float FlashSeconds = 0.5f, FlashDelay = 0.25f;

    Engine::Ref<HandAnimation> handTrans;
    std::vector<Engine::Ref<Engine::Transform>> itemTrans;
    std::vector<Engine::Ref<PictureItem>> picture;
    Engine::Ref<ButtonBase> confirmButton;
    std::shared_ptr<Engine::AudioClip> voice; // Pelko says how the cards are tapped
    int index = 0;
    Engine::Tween::Handle tween, delayTween, buttonTween;

    void OnConfirmClick();
    void OnReturnIngame();

    static void Describe(Engine::Fields<ColorItemTut>& f);
    std::string_view TypeName() const override { return "ColorItemTut"; }

protected:
    void OnStart() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Pulse();
    void MoveHand();
    void Stop();

    bool listening = false;
    bool confirmed = false;
};
