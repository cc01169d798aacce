#pragma once
// A dock (painted for one friend) or a rock of the boat game. While a route is being drawn, the
// drawing finger entering it raises OnHitDock with its friend number, or OnHitRock. A dock counts
// once a second, so a finger wobbling on its edge does not report it again and again.

#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Tween/Handle.h"

namespace Engine::UI {
class Image;
}

class BoatItem : public Engine::Component, public Engine::PointerEnterHandler {
public:
    static constexpr float HitHoldSeconds = 1;

    bool isDock = false;
    int id = 0; // friend number of a dock
    Engine::Ref<Engine::UI::Image> image;
    bool isHit = false;
    bool canTouch = false;
    Engine::Tween::Handle delayTween;

    void OnPointerEnter(Engine::PointerEventData& e) override;
    // The route touched this item (the finger, or a leg of the route crossing it).
    void Touch();
    // Whether the straight leg from a to b crosses this item's area (edges included).
    bool CrossedBy(Engine::Vector3 a, Engine::Vector3 b) const;
    void OnScreenTouch();
    void OnScreenLeave();

    static void Describe(Engine::Fields<BoatItem>& f);
    std::string_view TypeName() const override { return "BoatItem"; }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    bool listening = false;
};
