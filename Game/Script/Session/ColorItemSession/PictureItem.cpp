/*
 * Runs a card's cover and its picture's tint as separate animations, each with its own handle, so
 * one can be restarted without disturbing the other. A tap goes out as OnItemClick, and started
 * cards listen to that same event to lock themselves briefly, so they hold one another back
 * without knowing their siblings. ResetScroll opens a new round for the card.
 */
#include "Game/Script/Session/ColorItemSession/PictureItem.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Tween/Shortcuts.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/Image.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"

ENGINE_COMPONENT(PictureItem, "PictureItem");

void PictureItem::Describe(Engine::Fields<PictureItem>& f) {
    f.Field("scrollTrans", &PictureItem::scrollTrans);
    f.Field("itemImage", &PictureItem::itemImage);
    f.Field("startColor", &PictureItem::startColor);
    f.Field("id", &PictureItem::id);
}

void PictureItem::OnStart() {
    QFX::EventDispatcher::Instance().RegisterListener<EventKey::OnItemClick>(
        Engine::MakeCallback(this, &PictureItem::OnItemClick));
    listening = true;
}

void PictureItem::OnDestroy() {
    tween.Kill();
    tint.Kill();
    unblock.Kill();
    if (listening)
        QFX::EventDispatcher::Instance().RemoveListener<EventKey::OnItemClick>(
            Engine::MakeCallback(this, &PictureItem::OnItemClick));
    listening = false;
}

void PictureItem::OnEnable() {
    Slide();
}

void PictureItem::OnDisable() {
    // The unblock call is left alone on purpose of the lock: killing it here would leave canClick
    // false until the next ResetScroll.
    tween.Kill();
    tint.Kill();
    if (Engine::Transform* cover = scrollTrans.Get())
        cover->SetLocalPosition(CoverClosed);
    if (Engine::UI::Image* image = itemImage.Get())
        image->color = startColor;
}

void PictureItem::Slide() {
    // Two slides must not pull at the same cover. A full slide takes y from 325 to 20.
    tween.Kill();
    if (Engine::Transform* cover = scrollTrans.Get())
        tween = Engine::Tween::LocalMoveY(cover, CoverOpenY, SlideSeconds)
                    .SetDelay(SlideDelay)
                    .SetEase(Engine::Tween::Ease::InOutBack);
}

void PictureItem::ResetScroll() {
    // A leftover unblock from the last round could reopen this card right after its own tap in the
    // new one.
    unblock.Kill();
    if (Engine::Transform* cover = scrollTrans.Get())
        cover->SetLocalPosition(CoverClosed);
    canClick = true;
    Slide();
}

void PictureItem::CloseScroll() {
    tween.Kill();
    if (Engine::Transform* cover = scrollTrans.Get())
        cover->SetLocalPosition(CoverClosed);
}

void PictureItem::SetItem(std::shared_ptr<Engine::Sprite> sprite) {
    Engine::UI::Image* image = itemImage.Get();
    if (!image)
        return;
    image->sprite = std::move(sprite);
    image->SetNativeSize();
}

void PictureItem::Reveal(float seconds) {
    tint.Kill();
    if (Engine::UI::Image* image = itemImage.Get())
        tint = Engine::Tween::Tint(image, Engine::Color::White(), seconds);
}

void PictureItem::Hide(float seconds) {
    tint.Kill();
    Engine::UI::Image* image = itemImage.Get();
    if (!image)
        return;
    // Zero or less sets the dark colour at once, with no tween.
    if (seconds <= 0)
        image->color = startColor;
    else
        tint = Engine::Tween::Tint(image, startColor, seconds);
}

void PictureItem::Block() {
    // A pending unblock would lift the block within a second, so it has to go first.
    unblock.Kill();
    canClick = false;
}

void PictureItem::OnPointerClick(Engine::PointerEventData&) {
    if (!canClick)
        return;
    // The tapped card stays locked until ResetScroll; only the other cards reopen by timer.
    canClick = false;
    Reveal();
    Engine::UI::Image* image = itemImage.Get();
    // A listener may reset this card during the dispatch and so set canClick again; the flag still
    // keeps the card from locking itself on its own event.
    tapping = true;
    QFX::EventDispatcher::Instance().Dispatch(
        EventKey::OnItemClick{.id = id, .sprite = image ? image->sprite : nullptr});
    tapping = false;
}

void PictureItem::OnItemClick(const EventKey::OnItemClick&) {
    // A card that is already locked is passed over, or the timer below would reopen one that was
    // tapped or blocked.
    if (tapping || !canClick)
        return;
    canClick = false;
    unblock.Kill();
    unblock = Engine::Tween::DelayedCall(
                  BlockSeconds, [this] { canClick = true; }, true)
                  .SetTarget(this, Life());
}
