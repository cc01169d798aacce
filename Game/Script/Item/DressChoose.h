#pragma once
// A piece of clothing on one of the dressing game's endless lists. A tap puts it on Borrik; so does
// pulling it out of the list and letting it go on him. A locked piece ignores both: only its lock
// acts.

#include "Engine/Core/Object.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Scene/Transform.h"
#include "QFXLib/UIExtend/ScrollInfinity/ScrollItemBase.h"

#include <memory>

class DressChoose : public QFX::UIExtend::ScrollItemBase {
public:
    // How close (world units, x and y) to Borrik a piece must be let go to be worn.
    static constexpr float WearDistance = 5;

    Engine::Ref<Engine::Transform> posToMove;
    bool canDrag = true;
    int id = 0;

    void Setup(int order_) override;
    void SetSprite(const std::shared_ptr<Engine::Sprite>& sprite);
    void SetMovePos(Engine::Transform* target) { posToMove = target; }

    void OnPointerUp(Engine::PointerEventData& e);
    void OnPointerClick(Engine::PointerEventData& e);

    static void Describe(Engine::Fields<DressChoose>& f);
    std::string_view TypeName() const override { return "DressChoose"; }

protected:
    void OnDestroy() override;

private:
    void OnDragNothing(Engine::PointerEventData&) {}
    void Wear();
    bool listening = false;
};
