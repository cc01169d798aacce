#pragma once
// One colourable region of a colouring picture: a UI image whose sprite is the region's own shape,
// drawn white so that the image colour is the region's colour. Only the region's opaque pixels take
// a tap, so a tap beside the shape reaches the region under it.

#include "Engine/Content/RefCodec.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Tween/Handle.h"
#include "Engine/UI/Image.h"
#include "QFXLib/Interface/EventKey.h"

class PicturePart : public Engine::Component, public Engine::PointerClickHandler {
public:
    static constexpr float ColorTime = 1;
    static constexpr float HitAlpha = 0.1f;

    Engine::Ref<Engine::UI::Image> image; // its own image, found when it starts
    Engine::Color color{0, 0, 0, 0};      // the colour a tap paints with: the swatch chosen last
    Engine::Tween::Handle tween;          // the running fade to `color`
    bool canClick = true;
    int idColor = 0; // its colour number; the template value is the picture's first colouring

    static void Describe(Engine::Fields<PicturePart>& f) {
        f.Field("canClick", &PicturePart::canClick);
        f.Field("idColor", &PicturePart::idColor);
    }

    // Shows colour `colorNumber` of the palette at once.
    void ShowColor(int colorNumber, Engine::Color shown);
    bool Started() const { return listening; }

    void OnChangeColor(const EventKey::OnChangeColor& data);
    void OnPictureClick(const EventKey::OnPictureClick& data);
    void OnConfirmClick();
    void OnPointerClick(Engine::PointerEventData& e) override;

    std::string_view TypeName() const override { return "PicturePart"; }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    bool listening = false;
};
