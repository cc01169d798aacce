#pragma once
// The sponge's foam: while the finger is on the sponge the foam shows and the scrubbing sound plays
// (once at the touch and once more a second later); lifting the finger hides the foam again.

#include "Engine/Core/Object.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Tween/Handle.h"

class PlayBubble : public Engine::Component {
public:
    static constexpr float SecondSound = 1.0f; // real seconds after the touch

    Engine::Ref<Engine::GameObject> dustEffect; // the foam
    bool isPlaying = false;
    Engine::Tween::Handle delayTween;

    static void Describe(Engine::Fields<PlayBubble>& f);

    void PlayDustEffect();
    void StopBubbleEffect();

    std::string_view TypeName() const override { return "PlayBubble"; }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    bool listening = false;
};
