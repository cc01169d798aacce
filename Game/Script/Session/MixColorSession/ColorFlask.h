#pragma once
// A flask the child carries to the mixing spot. Let go within 3 units of the spot it raises
// CombineColor, moves onto the spot, tilts and pours (its stream runs down into the glass, its liquid
// drains) and goes home; let go further away it hops back. Once any flask pours, none can be taken
// until the puzzle is over (OnCompleteMix).

#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Handle.h"
#include "Engine/Tween/HandleList.h"
#include "QFXLib/Interface/EventKey.h"

#include <vector>

namespace Engine::UI {
class Image;
}

class ColorFlask : public Engine::Component, public Engine::DragHandler, public Engine::EndDragHandler {
public:
    static constexpr float PourRadius = 3.0f; // pours when at most this far from the spot
    static constexpr float TiltZ = -120, StreamSeconds = 2.1f;

    Engine::Ref<Engine::UI::Image> color; // the liquid
    Engine::Ref<Engine::UI::Image> flow;  // the pouring stream
    int id = 0;                           // colour number
    Engine::Ref<Engine::Transform> posToMove;
    bool canDrag = true;

    // Run time.
    bool isHolding = false;
    int siblingIndex = 0;
    Engine::Vector3 startPos;     // world
    Engine::Vector3 startScale;   // the liquid's local scale
    Engine::Vector3 flowStartPos; // world
    float flowRotate = 0;         // the stream's z rotation
    Engine::Tween::Handle tween;
    Engine::Tween::Handle delayTween;

    // The flask's colour number and the colour of its liquid and stream.
    void SetColor(int colorId, Engine::Color c);
    Engine::Color LiquidColor() const;

    void OnDrag(Engine::PointerEventData& e) override;
    void OnEndDrag(Engine::PointerEventData& e) override;
    void OnCombineColor();
    void OnCompleteMix();

    static void Describe(Engine::Fields<ColorFlask>& f);
    std::string_view TypeName() const override { return "ColorFlask"; }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void Pour();
    void JumpBack();
    void Keep(Engine::Tween::Handle h);

    Engine::Tween::HandleList pouring;
    bool started = false;
    bool listening = false;
};
