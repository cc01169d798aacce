#pragma once
// The fixed flask that holds this puzzle's own colour. When any flask lands on the mixing spot it
// goes to its own pouring place and pours from the other side of the glass.

#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Handle.h"
#include "Engine/Tween/HandleList.h"

#include <vector>

namespace Engine::UI {
class Image;
}

class ColorFlaskStatic : public Engine::Component {
public:
    static constexpr float MoveSeconds = 1, TiltZ = 120, StreamSeconds = 2.2f;

    Engine::Ref<Engine::UI::Image> color;
    Engine::Ref<Engine::UI::Image> flow;
    Engine::Ref<Engine::Transform> posToMove; // where it pours from
    int id = 0;                               // the mixing-table row of this puzzle

    // Run time.
    Engine::Vector3 startPos;
    Engine::Vector3 startScale;
    Engine::Vector3 flowStartPos;
    float flowRotate = 0;
    Engine::Tween::Handle tween;
    Engine::Tween::Handle delayTween;

    void SetColor(int row, Engine::Color c);
    void CombineColor();
    void OnCompleteMix();

    static void Describe(Engine::Fields<ColorFlaskStatic>& f);
    std::string_view TypeName() const override { return "ColorFlaskStatic"; }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void Keep(Engine::Tween::Handle h);

    Engine::Tween::HandleList pouring;
    bool listening = false;
};
