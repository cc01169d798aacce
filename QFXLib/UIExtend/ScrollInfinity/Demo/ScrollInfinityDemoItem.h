#pragma once
// A numbered, coloured tile of the scroll demo: red, green or blue by its number, growing while
// pressed and more while pulled out, blinking when tapped.

#include "Engine/Core/Object.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Tween/Handle.h"
#include "QFXLib/UIExtend/ScrollInfinity/ScrollItemBase.h"

namespace Engine::UI {
class Image;
class Text;
} // namespace Engine::UI

namespace QFX::UIExtend {

class ScrollInfinityDemoManager;

class ScrollInfinityDemoItem : public ScrollItemBase {
public:
    Engine::Ref<Engine::UI::Image> image;
    Engine::Ref<Engine::UI::Text> text;

    // 0 red, 1 green, 2 blue.
    int ColorIndex() const { return order % 3; }

    void Setup(int order_) override;
    void OnStartDragOut() override;
    void OnDragOut() override;

    static void Describe(Engine::Fields<ScrollInfinityDemoItem>& f);
    std::string_view TypeName() const override { return "ScrollInfinityDemoItem"; }

protected:
    void OnDestroy() override;

private:
    void OnDown(Engine::PointerEventData& e);
    void OnUp(Engine::PointerEventData& e);
    void OnClick(Engine::PointerEventData& e);
    void ScaleTo(float scale, float duration);
    ScrollInfinityDemoManager* Manager() const;

    Engine::Tween::Handle scaleTween, flashTween;
    bool carried = false;
};

} // namespace QFX::UIExtend
