#pragma once
// The colour-mixing game: endless puzzles. The fixed flask holds one colour, the bubble shows what
// the mix should give, and one of the movable flasks holds the right partner. The child carries a
// flask to the mixing spot (its marker blinks meanwhile); both flasks pour and the glass fills with
// the target colour (Borrik cheers and names it) or with the even blend of the two (Borrik is sad).
// Six seconds later the next puzzle starts. Every third right answer brings the friends'
// celebration and, when one is ready, an interstitial. The fairy shows the right flask when the
// child hesitates. The game never ends by itself: the menu's return button destroys it, which
// leaves no tween or listener behind.

#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Handle.h"
#include "Engine/Tween/HandleList.h"
#include "Game/Script/Data/MixColorData.h"
#include "QFXLib/Interface/EventKey.h"
#include "QFXLib/Tutorial/Scripts/HintAction.h"

#include <memory>
#include <optional>
#include <vector>

namespace Engine::UI {
class Image;
}
class CharacterAnimation;
class ColorFlask;
class ColorFlaskStatic;
class MixColorBubble;
class MixColorTut;

class MixColorSession : public Engine::Component {
public:
    static constexpr const char* SessionName = "Mix_Color_Session";

    std::vector<int> idColor;
    std::vector<Engine::Ref<ColorFlask>> colorFlask;
    Engine::Ref<ColorFlaskStatic> colorFlaskStatic;
    Engine::Ref<Engine::UI::Image> resultColor;
    Engine::Ref<Engine::UI::Image> hintColor;
    Engine::Ref<Engine::GameObject> movePos;
    Engine::Ref<MixColorTut> tutorial;
    Engine::Ref<Engine::Transform> tutMovePos;
    Engine::Ref<CharacterAnimation> character;
    Engine::Ref<MixColorBubble> mixColorBubble;

    // Run time.
    std::shared_ptr<MixColorData> mixColorData;
    std::vector<int> listIdColor;
    int staticColorId = 0;
    Engine::Color currentColor;
    Engine::Vector3 resultStartScale;
    int adsCount = 0;
    Engine::Ref<ColorFlask> flaskPos;
    Engine::Tween::Handle delayTween;
    Engine::Tween::Handle tween;

    void InitColor();
    void OnHoldingItem();
    void OnEndDragItem();
    void CheckColor(const EventKey::CombineColor& data);
    static Engine::Color CombineColors(const std::vector<Engine::Color>& colors);

    // What the idle hint's hand shows now: the right partner carried to the mixing spot, while the
    // flasks can be taken.
    std::optional<QFX::Tutorial::HintAction> NextHint() const;

    static void Describe(Engine::Fields<MixColorSession>& f);
    std::string_view TypeName() const override { return "MixColorSession"; }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void ScheduleTut(float minDelay, float maxDelay);
    void Blink(bool show);
    void Celebrate();
    void EndCelebration();
    void NextPuzzle();
    void Keep(Engine::Tween::Handle h);

    Engine::Tween::HandleList steps; // the glass, the voices, the celebration, the next puzzle
    bool listening = false;
};
