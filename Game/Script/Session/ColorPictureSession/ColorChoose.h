#pragma once
// One swatch of the colouring palette. A press picks its colour for the whole app and marks the
// swatch with an outline in that colour; picking another swatch clears the mark.

#include "Engine/Content/RefCodec.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Outline.h"
#include "QFXLib/Interface/EventKey.h"

#include <memory>

class ColorChoose : public Engine::Component,
                    public Engine::PointerDownHandler,
                    public Engine::PointerUpHandler {
public:
    Engine::Ref<Engine::UI::Image> maskImage; // shows the swatch sprite
    Engine::Ref<Engine::UI::Outline> outline; // the selection mark
    int id = 0;                               // colour number
    Engine::Color color;

    static void Describe(Engine::Fields<ColorChoose>& f) {
        f.Field("maskImage", &ColorChoose::maskImage);
        f.Field("outline", &ColorChoose::outline);
        f.Field("id", &ColorChoose::id);
        f.Field("color", &ColorChoose::color);
    }

    // Gives a freshly made swatch its palette entry.
    void Setup(int colorNumber, Engine::Color value, std::shared_ptr<Engine::Sprite> sprite);
    bool Selected() const;

    void OnChangeColor(const EventKey::OnChangeColor& data);
    void OnEndDrag();
    void OnPutItem(const EventKey::OnPutItem& data);
    void OnPointerDown(Engine::PointerEventData& e) override;
    void OnPointerUp(Engine::PointerEventData& e) override;

    std::string_view TypeName() const override { return "ColorChoose"; }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void Show();
    bool listening = false;
};
