#pragma once
// A card of the colour-the-items game: a thing's picture under a cover that slides off the card.
// A hidden thing is tinted dark; a tap shows it in its own colours and tells the game which card it
// was. A tap keeps the other cards from taking taps for a moment, so two quick taps never count as
// one answer each.

#include "Engine/Content/RefCodec.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Handle.h"
#include "QFXLib/Interface/EventKey.h"

#include <memory>

namespace Engine::UI {
class Image;
}

class PictureItem : public Engine::Component, public Engine::PointerClickHandler {
public:
    static constexpr Engine::Vector3 CoverClosed{0, 325, 0};
    static constexpr float CoverOpenY = 20;
    static constexpr float SlideDelay = 0.5f, SlideSeconds = 1.5f;
    static constexpr float RevealSeconds = 1;
    static constexpr float BlockSeconds = 1;

    Engine::Ref<Engine::Transform> scrollTrans;
    Engine::Ref<Engine::UI::Image> itemImage;
    Engine::Color startColor{0.25f, 0.2f, 0.3f, 1};
    int id = 0;
    bool canClick = true;
    Engine::Tween::Handle tween;

    // Cover back on the card, then it slides away; the card takes a tap again.
    void ResetScroll();
    // Cover back on the card, nothing else.
    void CloseScroll();
    void SetItem(std::shared_ptr<Engine::Sprite> sprite);
    // Shows the thing in its own colours (or tints it back to hidden) over `seconds`.
    void Reveal(float seconds = RevealSeconds);
    void Hide(float seconds);
    // No taps until the next reset.
    void Block();

    void OnPointerClick(Engine::PointerEventData& e) override;

    static void Describe(Engine::Fields<PictureItem>& f);
    std::string_view TypeName() const override { return "PictureItem"; }

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnItemClick(const EventKey::OnItemClick& data);
    void Slide();

    Engine::Tween::Handle tint;
    Engine::Tween::Handle unblock;
    bool tapping = false; // raising our own tap: not a tap of another card
    bool listening = false;
};
