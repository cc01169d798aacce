#pragma once
// The toilet game, the last chore of the bathroom: a close-up of the bowl. The germs are picked out
// with the tweezers onto the tray; then the plunger comes in and five pushes drain the dirty water.
// When the water is gone the close-up sparkles, shrinks away and raises OnCompleteScratch.

#include "Engine/Core/Object.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Handle.h"
#include "Engine/Tween/HandleList.h"
#include "QFXLib/Tutorial/Scripts/HintAction.h"

#include <optional>
#include <vector>

class Plunger;
class Tweezer;

class CleanToilet : public Engine::Component {
public:
    static constexpr int GermTotal = 5;      // germs to put on the tray
    static constexpr int PushTotal = 5;      // plunger pushes that drain the water
    static constexpr float WaterStep = 0.2f; // scale the water loses per push
    static constexpr float WaterSeconds = 0.5f;
    static constexpr float CleanEffectSeconds = 2.5f;
    static constexpr float ShrinkDelay = 0.5f, ShrinkSeconds = 1.5f;

    Engine::Ref<Engine::Transform> waterTrans;
    Engine::Ref<Plunger> plunger;
    Engine::Ref<Tweezer> tweezer;
    Engine::Ref<Engine::Transform> tray;
    Engine::Ref<Engine::Transform> trayMovePos;
    Engine::Ref<Engine::Transform> bacteriaTrans;
    int count = 0;

    static void Describe(Engine::Fields<CleanToilet>& f);

    void OnDropBacteria();
    void OnTouchPlunger();

    // What the idle hint's hand shows in the toilet game: the next germ onto the tray's next slot,
    // or a push on the plunger. Nothing while a tool is on its way.
    std::optional<QFX::Tutorial::HintAction> NextHint() const;

    std::string_view TypeName() const override { return "CleanToilet"; }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void Keep(Engine::Tween::Handle h);
    void Drained();

    enum class HintTool { None, Tweezers, Plunger };
    HintTool hintTool = HintTool::None;

    Engine::Tween::HandleList tweens;
    bool listening = false;
};
