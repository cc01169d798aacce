#include "Game/Script/Item/DressChoose.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/RefCodec.h"
#include "Engine/Core/Log.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/UI/Image.h"
#include "QFXLib/Common/Master.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"

#include <cmath>

ENGINE_COMPONENT(DressChoose, "DressChoose");

using QFX::Common::Master;

void DressChoose::Describe(Engine::Fields<DressChoose>& f) {
    f.Base<QFX::UIExtend::ScrollItemBase>();
    f.Field("posToMove", &DressChoose::posToMove);
    f.Field("canDrag", &DressChoose::canDrag);
    f.Field("id", &DressChoose::id);
}

void DressChoose::Setup(int) {
    Engine::Log::Info("Setup");
    Engine::EventTrigger* trigger = EventTrigger();
    if (!trigger || listening)
        return;
    listening = true;
    // Added before the list item's own handlers, so on a release this piece is worn before the list
    // takes it back.
    Master::AddEventTriggerListener(*trigger, Engine::EventTriggerType::Drag,
                                    Engine::MakeCallback(this, &DressChoose::OnDragNothing));
    Master::AddEventTriggerListener(*trigger, Engine::EventTriggerType::PointerUp,
                                    Engine::MakeCallback(this, &DressChoose::OnPointerUp));
    Master::AddEventTriggerListener(*trigger, Engine::EventTriggerType::PointerClick,
                                    Engine::MakeCallback(this, &DressChoose::OnPointerClick));
}

void DressChoose::OnDestroy() {
    if (Engine::EventTrigger* trigger = EventTrigger(); trigger && listening) {
        Master::RemoveEventTriggerListener(*trigger, Engine::EventTriggerType::Drag,
                                           Engine::MakeCallback(this, &DressChoose::OnDragNothing));
        Master::RemoveEventTriggerListener(*trigger, Engine::EventTriggerType::PointerUp,
                                           Engine::MakeCallback(this, &DressChoose::OnPointerUp));
        Master::RemoveEventTriggerListener(*trigger, Engine::EventTriggerType::PointerClick,
                                           Engine::MakeCallback(this, &DressChoose::OnPointerClick));
    }
    listening = false;
    ScrollItemBase::OnDestroy();
}

void DressChoose::SetSprite(const std::shared_ptr<Engine::Sprite>& sprite) {
    Engine::UI::Image* image = GetComponent<Engine::UI::Image>();
    if (!image) {
        Engine::Log::Error("[DressChoose] '" + gameObject->Path() + "': no image to show the piece on");
        return;
    }
    image->sprite = sprite;
    image->SetNativeSize();
}

void DressChoose::Wear() {
    QFX::EventDispatcher::Instance().Dispatch(
        EventKey::OnChangeSkin{.id = id, .transform = GetTransform(), .targetTrans = posToMove});
}

void DressChoose::OnPointerClick(Engine::PointerEventData& e) {
    // A release that ends a drag (a pull-out or a push along the list) is not a tap: a pulled piece
    // is worn only when let go on Borrik, which the release itself decides.
    if (canDrag && !e.dragging)
        Wear();
}

void DressChoose::OnPointerUp(Engine::PointerEventData&) {
    if (!canDrag)
        return;
    QFX::EventDispatcher::Instance().Dispatch(EventKey::OnEndDragItem{
        .itemType = ItemType::Object, .transform = posToMove, .itemTrans = GetTransform(), .id = 0});
    Engine::Transform* target = posToMove.Get();
    if (!target)
        return;
    const Engine::Vector3 a = GetTransform()->Position(), b = target->Position();
    if (std::hypot(a.x - b.x, a.y - b.y) <= WearDistance) {
        // Cleared while the listeners run, so a second request cannot come in between.
        canDrag = false;
        Wear();
    }
    canDrag = true;
}
