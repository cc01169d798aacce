/*
 * Turns a tap into one random sound effect and an OnGiftClick event. The flag falls before the
 * dispatch, so a tap caused by a listener is already refused, and a delayed call raises it again.
 */
#include "Game/Script/Object/GiftBox.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Tween/Tween.h"
#include "Game/Script/Manager/SoundManager.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"

ENGINE_COMPONENT(GiftBox, "GiftBox");

void GiftBox::OnPointerClick(Engine::PointerEventData&) {
    if (!canClick)
        return;
    canClick = false;
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySfxRandom();
    QFX::EventDispatcher::Instance().Dispatch(EventKey::OnGiftClick{.id = 0, .sprite = nullptr});
    unblock = Engine::Tween::DelayedCall(BlockTime, [this] { canClick = true; });
    unblock.SetTarget(this, Life());
}
