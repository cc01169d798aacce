/*
 * Puts one sprite on two images, the one on its own object and itemImage, and reads it back from
 * itemImage alone.
 */
#include "Game/Script/Session/ColorItemSession/ItemReward.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/UI/Image.h"

ENGINE_COMPONENT(ItemReward, "ItemReward");

void ItemReward::Describe(Engine::Fields<ItemReward>& f) {
    f.Field("itemImage", &ItemReward::itemImage);
    f.Field("effect", &ItemReward::effect);
}

void ItemReward::SetSprite(const std::shared_ptr<Engine::Sprite>& sprite) {
    // Either image may be missing; the other still takes the sprite.
    if (auto* own = gameObject->GetComponent<Engine::UI::Image>()) {
        own->sprite = sprite;
        own->SetNativeSize();
    }
    if (Engine::UI::Image* image = itemImage.Get()) {
        image->sprite = sprite;
        image->SetNativeSize();
    }
}

void ItemReward::PlayEffect() {
    if (Engine::ParticleSystem* burst = effect.Get())
        burst->Play();
}

// Without itemImage the result is null, even when the object's own image holds a sprite.
std::shared_ptr<Engine::Sprite> ItemReward::Sprite() const {
    if (Engine::UI::Image* image = itemImage.Get())
        return image->sprite;
    return nullptr;
}
