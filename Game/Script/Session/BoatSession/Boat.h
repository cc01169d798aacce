#pragma once
// The boat of the boat game and the friend it carries. The passenger is made from the friend's
// template on the seat and goes with the boat's object when that is switched off. Pressing on the
// boat after a failed or finished route lets the child draw again.

#include "Engine/Core/Object.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Transform.h"
#include "QFXLib/Interface/EventKey.h"

#include <memory>

class CharacterAnimation;
class DrawPath;
namespace Engine {
class Sprite;
struct Template;
namespace UI {
class Image;
}
} // namespace Engine

class Boat : public Engine::Component, public Engine::PointerDownHandler {
public:
    // The passenger's size on its seat, as a share of its template's.
    static constexpr float PassengerScale = 0.1f;

    Engine::Ref<CharacterAnimation> character;
    Engine::Ref<Engine::UI::Image> boatImage;
    Engine::Ref<Engine::Transform> spawnTrans;
    int id = 0; // friend number of this boat
    Engine::Ref<DrawPath> drawPath;

    void InitBoat(const std::shared_ptr<Engine::Sprite>& sprite,
                  const std::shared_ptr<Engine::Template>& passenger);
    void OnHitRock();
    void OnHitDock(const EventKey::OnHitDock& data);
    void OnPointerDown(Engine::PointerEventData& e) override;

    static void Describe(Engine::Fields<Boat>& f);
    std::string_view TypeName() const override { return "Boat"; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void DestroyPassenger();
    bool listening = false;
};
