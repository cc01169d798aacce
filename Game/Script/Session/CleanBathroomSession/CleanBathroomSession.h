#pragma once
// The bathroom-cleaning game. Borrik gives the task and walks off; then, one tool at a time, the
// child sweeps the floor with the broom, sprays bleach on the marked spots of the toilet, scrubs the
// toilet stain with the sponge and plays the toilet game (germs onto the tray, then the plunger).
// At the end the bathroom sparkles and OnCompleteSession ("Clean_Bathroom") takes the child back to
// the menu. Leaving early (the menu destroys the session) raises nothing and leaves nothing running.

#include "Engine/Core/Object.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Handle.h"
#include "Engine/Tween/HandleList.h"
#include "QFXLib/Interface/EventKey.h"
#include "QFXLib/Tutorial/Scripts/HintAction.h"

#include <optional>
#include <vector>

namespace Engine::UI {
class Image;
}
class Bleach;
class Broom;
class CharacterAnimation;
class ClothItem;
class CleanToilet;
class SprayPos;

class CleanBathroomSession : public Engine::Component {
public:
    static constexpr const char* SessionName = "Clean_Bathroom";
    static constexpr int Music = 4;
    static constexpr float BrushScaleX = 1.5f, BrushScaleY = 2.0f;

    Engine::Ref<Engine::UI::Image> floorDirt;
    Engine::Ref<Broom> broom;
    Engine::Ref<CharacterAnimation> borrik;
    Engine::Ref<Engine::Transform> bubbleChat;
    Engine::Ref<Engine::UI::Image> toiletStain;
    Engine::Ref<Engine::GameObject> toiletWater;
    Engine::Ref<ClothItem> sponge;
    Engine::Ref<Bleach> bleach;
    std::vector<Engine::Ref<SprayPos>> sprayPosList;
    Engine::Ref<CleanToilet> cleanToiletSession;

    // Run time.
    int cleanCount = 0;  // surfaces completed
    int bleachCount = 0; // spots sprayed
    Engine::Tween::Handle tween;

    static void Describe(Engine::Fields<CleanBathroomSession>& f);

    void OnCompleteClean();
    void OnSprayBleach();

    // What the idle hint's hand shows now: the surface the tool at hand wipes, the bottle onto the
    // next spot to spray, or the toilet game's next step. Nothing while a tool is on its way.
    std::optional<QFX::Tutorial::HintAction> NextHint() const;

    std::string_view TypeName() const override { return "CleanBathroomSession"; }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void PlayIntro();
    void StartFloor();
    void StartBleach();
    void StartStain();
    void StartToilet();
    void PlayEnding();
    // Every step's tween is kept so that leaving the game kills whatever is still to come.
    void Keep(Engine::Tween::Handle h);

    // The chore the child can do now, as far as the hint is concerned.
    enum class HintStep { None, Floor, Bleach, Stain, Toilet };
    HintStep hintStep = HintStep::None;

    Engine::Tween::HandleList steps;
    bool listening = false;
};
