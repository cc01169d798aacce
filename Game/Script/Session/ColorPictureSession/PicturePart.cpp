/*
 * Paints one region of the picture when it is tapped and keeps its colour number beside it.
 * OnChangeColor stores the colour for later; a tap then fades the image to it, takes the number
 * from GameManager and raises ColorPicture. OnPictureClick opens the region to taps and
 * OnConfirmClick closes it. ShowColor sets a colour and its number directly, without a fade.
 */
#include "Game/Script/Session/ColorPictureSession/PicturePart.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Tween/Shortcuts.h"
#include "Engine/UI/Image.h"
#include "Game/Script/Manager/GameManager.h"
#include "Game/Script/Manager/SoundManager.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"

ENGINE_COMPONENT(PicturePart, "PicturePart");

void PicturePart::OnStart() {
    image = GetComponent<Engine::UI::Image>();
    if (Engine::UI::Image* own = image.Get())
        own->alphaHitThreshold = HitAlpha;
    auto& events = QFX::EventDispatcher::Instance();
    events.RegisterListener<EventKey::OnChangeColor>(Engine::MakeCallback(this, &PicturePart::OnChangeColor));
    events.RegisterListener<EventKey::OnPictureClick>(
        Engine::MakeCallback(this, &PicturePart::OnPictureClick));
    events.RegisterListener<EventKey::OnConfirmClick>(
        Engine::MakeCallback(this, &PicturePart::OnConfirmClick));
    listening = true;
}

void PicturePart::OnDestroy() {
    tween.Kill();
    if (!listening)
        return;
    auto& events = QFX::EventDispatcher::Instance();
    events.RemoveListener<EventKey::OnChangeColor>(Engine::MakeCallback(this, &PicturePart::OnChangeColor));
    events.RemoveListener<EventKey::OnPictureClick>(Engine::MakeCallback(this, &PicturePart::OnPictureClick));
    events.RemoveListener<EventKey::OnConfirmClick>(Engine::MakeCallback(this, &PicturePart::OnConfirmClick));
    listening = false;
}

void PicturePart::ShowColor(int colorNumber, Engine::Color shown) {
    // A fade still running would go on writing the image colour and cover the one set here.
    tween.Kill();
    idColor = colorNumber;
    // The image is normally found in OnStart, so this lookup lets the method work before that.
    if (!image)
        image = GetComponent<Engine::UI::Image>();
    if (Engine::UI::Image* own = image.Get())
        own->color = shown;
}

void PicturePart::OnChangeColor(const EventKey::OnChangeColor& data) {
    color = data.color;
}

void PicturePart::OnPictureClick(const EventKey::OnPictureClick&) {
    // Every opened picture starts blank until the session gives it its saved colours.
    tween.Kill();
    if (Engine::UI::Image* own = image.Get())
        own->color = Engine::Color::White();
    canClick = true;
}

void PicturePart::OnConfirmClick() {
    canClick = false;
}

void PicturePart::OnPointerClick(Engine::PointerEventData&) {
    if (!canClick)
        return;
    Engine::UI::Image* own = image.Get();
    if (!own)
        return;
    tween.Kill();
    tween = Engine::Tween::Tint(own, color, ColorTime);
    tween.SetTarget(this, Life());
    // The painted colour comes from the last OnChangeColor but its number from GameManager;
    // without a GameManager the old number stays.
    if (const GameManager* game = GameManager::Instance())
        idColor = game->currentColor;
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySfxPaint();
    // Raised after idColor is set, so a listener that reads the number finds the new one, although
    // the image is still fading.
    QFX::EventDispatcher::Instance().Dispatch(EventKey::ColorPicture{});
}
