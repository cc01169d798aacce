/*
 * Makes a pressed swatch the game's current colour and announces the choice. Selection is
 * exclusive without any shared list: the press dispatches OnChangeColor, on which started swatches
 * clear their outlines, and the pressed one then switches its own on. Releasing the pointer,
 * OnEndDrag and OnPutItem all lead to Show, which enables the swatch's image.
 */
#include "Game/Script/Session/ColorPictureSession/ColorChoose.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Outline.h"
#include "Game/Script/Manager/GameManager.h"
#include "Game/Script/Manager/SoundManager.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"

ENGINE_COMPONENT(ColorChoose, "ColorChoose");

void ColorChoose::Setup(int colorNumber, Engine::Color value, std::shared_ptr<Engine::Sprite> sprite) {
    id = colorNumber;
    color = value;
    if (Engine::UI::Image* image = maskImage.Get()) {
        image->sprite = std::move(sprite);
        image->SetNativeSize();
    }
    if (Engine::UI::Outline* mark = outline.Get())
        mark->SetEnabled(false);
}

bool ColorChoose::Selected() const {
    // The outline itself is the record of the selection, so a swatch without one never counts as
    // selected.
    return outline && outline->Enabled();
}

void ColorChoose::OnStart() {
    auto& events = QFX::EventDispatcher::Instance();
    events.RegisterListener<EventKey::OnChangeColor>(Engine::MakeCallback(this, &ColorChoose::OnChangeColor));
    events.RegisterListener<EventKey::OnEndDrag>(Engine::MakeCallback(this, &ColorChoose::OnEndDrag));
    events.RegisterListener<EventKey::OnPutItem>(Engine::MakeCallback(this, &ColorChoose::OnPutItem));
    listening = true;
}

void ColorChoose::OnDestroy() {
    // A swatch destroyed before it started has registered nothing and has nothing to remove.
    if (!listening)
        return;
    auto& events = QFX::EventDispatcher::Instance();
    events.RemoveListener<EventKey::OnChangeColor>(Engine::MakeCallback(this, &ColorChoose::OnChangeColor));
    events.RemoveListener<EventKey::OnEndDrag>(Engine::MakeCallback(this, &ColorChoose::OnEndDrag));
    events.RemoveListener<EventKey::OnPutItem>(Engine::MakeCallback(this, &ColorChoose::OnPutItem));
    listening = false;
}

void ColorChoose::Show() {
    // Repeating this does no harm, and a release does repeat it: once directly and once through
    // the OnEndDrag it dispatches.
    if (Engine::UI::Image* image = maskImage.Get())
        image->SetEnabled(true);
}

void ColorChoose::OnChangeColor(const EventKey::OnChangeColor&) {
    if (Engine::UI::Outline* mark = outline.Get())
        mark->SetEnabled(false);
}

void ColorChoose::OnEndDrag() {
    Show();
}

void ColorChoose::OnPutItem(const EventKey::OnPutItem&) {
    Show();
}

void ColorChoose::OnPointerDown(Engine::PointerEventData& e) {
    // Set before the events go out, so their listeners already find the new colour in the game
    // manager.
    if (GameManager* game = GameManager::Instance())
        game->currentColor = id;
    auto& events = QFX::EventDispatcher::Instance();
    events.Dispatch(EventKey::OnChooseItem{
        .targetPos = e.worldPosition, .itemSprite = maskImage ? maskImage->sprite : nullptr, .id = id});
    // This must come before the outline is enabled below, because this swatch hears the event too
    // and would clear its own mark.
    events.Dispatch(EventKey::OnChangeColor{.id = id, .color = color});
    if (Engine::UI::Outline* mark = outline.Get()) {
        mark->effectColor = color;
        mark->SetEnabled(true);
    }
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySfxColor();
}

void ColorChoose::OnPointerUp(Engine::PointerEventData&) {
    // The direct call covers this swatch; the event that follows brings back the others as well.
    Show();
    QFX::EventDispatcher::Instance().Dispatch(EventKey::OnEndDrag{});
}
