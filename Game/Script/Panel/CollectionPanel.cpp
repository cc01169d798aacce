/*
 * Folds the panel in and out by scaling it and places won sprites in the reward images. OnStart
 * begins with a close, and hasInit keeps an earlier OnEnable from unfolding the panel before that.
 * Opening and closing share one tween handle, so each stops the other, and OnReturnIngame destroys
 * the whole object.
 */
#include "Game/Script/Panel/CollectionPanel.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Shortcuts.h"
#include "Engine/UI/Image.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/HUDSystem/Button/ButtonBase.h"
#include "QFXLib/Interface/EventKey.h"

#include <algorithm>
#include <random>

ENGINE_COMPONENT(CollectionPanel, "CollectionPanel");

void CollectionPanel::OnStart() {
    if (closeButton)
        closeButton->onClick += Engine::MakeCallback(this, &CollectionPanel::OnCloseClick);
    hasInit = true;
    OnCloseClick();
    QFX::EventDispatcher::Instance().RegisterListener<EventKey::OnReturnIngame>(
        Engine::MakeCallback(this, &CollectionPanel::OnReturnIngame));
    listening = true;
}

void CollectionPanel::OnDestroy() {
    tween.Kill();
    if (closeButton)
        closeButton->onClick -= Engine::MakeCallback(this, &CollectionPanel::OnCloseClick);
    // The object can be destroyed before OnStart has run; the flag tells whether there is a
    // registration to remove.
    if (listening)
        QFX::EventDispatcher::Instance().RemoveListener<EventKey::OnReturnIngame>(
            Engine::MakeCallback(this, &CollectionPanel::OnReturnIngame));
    listening = false;
}

void CollectionPanel::OnEnable() {
    if (!hasInit)
        return;
    tween.Kill();
    tween = Engine::Tween::Scale(GetTransform(), 1.0f, OpenTime);
}

void CollectionPanel::OnCloseClick() {
    tween.Kill();
    Engine::Ref<CollectionPanel> self = this;
    tween = Engine::Tween::Scale(GetTransform(), 0.0f, CloseTime).OnComplete([self] {
        if (self)
            self->Hide({});
    });
}

void CollectionPanel::OnReturnIngame() {
    Engine::GameObject::Destroy(gameObject);
}

int CollectionPanel::OnCollectReward(std::shared_ptr<Engine::Sprite> _sprite) {
    // Keeps the index inside both the image list and the flags: 4 images give 4 slots, 8 images
    // give 6.
    const std::size_t slots = std::min(rewardImage.size(), SlotCount);
    if (slots == 0)
        return -1;
    std::size_t slot = slots;
    for (std::size_t i = 0; i < slots; ++i)
        if (!enabled[i]) {
            slot = i;
            break;
        }
    // No free slot was found. Both bounds of the distribution are inclusive, so six slots draw
    // from 0 to 5.
    if (slot == slots)
        slot = std::uniform_int_distribution<std::size_t>(0, slots - 1)(Engine::Runtime::Current().Random());
    enabled[slot] = true;
    if (Engine::UI::Image* image = rewardImage[slot].Get()) {
        image->GetGameObject()->SetActive(true);
        image->sprite = std::move(_sprite);
        image->SetNativeSize();
    }
    return static_cast<int>(slot);
}
