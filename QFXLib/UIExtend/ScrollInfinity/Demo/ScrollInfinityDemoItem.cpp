/*
 * Shows one tile of the scroll demo and turns pointer events into scale and fade tweens. Setup
 * paints the tile and hooks the press, release and click handlers, which OnDestroy unhooks again.
 * Pulling the tile out sets the carried flag and reports its movement to the manager above it; the
 * release reports once more and clears the flag. The scale and the blink have separate tween
 * handles, so they can run at the same time.
 */
#include "QFXLib/UIExtend/ScrollInfinity/Demo/ScrollInfinityDemoItem.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/RefCodec.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Tween/Shortcuts.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "QFXLib/Common/Master.h"
#include "QFXLib/UIExtend/ScrollInfinity/Demo/ScrollInfinityDemoManager.h"

#include <string>

ENGINE_COMPONENT(QFX::UIExtend::ScrollInfinityDemoItem, "ScrollInfinityDemoItem");

namespace QFX::UIExtend {

using Common::Master;

void ScrollInfinityDemoItem::Describe(Engine::Fields<ScrollInfinityDemoItem>& f) {
    f.Base<ScrollItemBase>();
    f.Field("image", &ScrollInfinityDemoItem::image);
    f.Field("text", &ScrollInfinityDemoItem::text);
}

// Looked up on each call instead of being stored, so it follows the tile's present parent. The
// result can be null, and the callers check for that.
ScrollInfinityDemoManager* ScrollInfinityDemoItem::Manager() const {
    return GetComponentInParent<ScrollInfinityDemoManager>(true);
}

// The order counts from 0 while the label counts from 1: order 4 gets colour index 1 and the text
// "5". It must not be negative, because the remainder is cast to an unsigned index.
void ScrollInfinityDemoItem::Setup(int order_) {
    if (Engine::UI::Image* img = image.Get())
        img->color = ScrollInfinityDemoManager::Colors[static_cast<std::size_t>(order_ % 3)];
    if (Engine::UI::Text* t = text.Get())
        t->text = std::to_string(order_ + 1);
    if (Engine::EventTrigger* trigger = EventTrigger()) {
        Master::AddEventTriggerListener(*trigger, Engine::EventTriggerType::PointerDown,
                                        Engine::MakeCallback(this, &ScrollInfinityDemoItem::OnDown));
        Master::AddEventTriggerListener(*trigger, Engine::EventTriggerType::PointerUp,
                                        Engine::MakeCallback(this, &ScrollInfinityDemoItem::OnUp));
        Master::AddEventTriggerListener(*trigger, Engine::EventTriggerType::PointerClick,
                                        Engine::MakeCallback(this, &ScrollInfinityDemoItem::OnClick));
    }
}

void ScrollInfinityDemoItem::OnDestroy() {
    // Both tweens are killed first, so neither goes on changing the image while the tile is being
    // taken down.
    scaleTween.Kill();
    flashTween.Kill();
    if (Engine::EventTrigger* trigger = EventTrigger()) {
        // The callbacks are built again from the same object and method as in Setup, so they have
        // to stay in step with the ones added there.
        Master::RemoveEventTriggerListener(*trigger, Engine::EventTriggerType::PointerDown,
                                           Engine::MakeCallback(this, &ScrollInfinityDemoItem::OnDown));
        Master::RemoveEventTriggerListener(*trigger, Engine::EventTriggerType::PointerUp,
                                           Engine::MakeCallback(this, &ScrollInfinityDemoItem::OnUp));
        Master::RemoveEventTriggerListener(*trigger, Engine::EventTriggerType::PointerClick,
                                           Engine::MakeCallback(this, &ScrollInfinityDemoItem::OnClick));
    }
    ScrollItemBase::OnDestroy();
}

void ScrollInfinityDemoItem::ScaleTo(float scale, float duration) {
    // Ending the running tween first keeps two of them from pulling at the same scale. The new one
    // begins at the current size, so a press that becomes a pull grows on from wherever it was
    // towards 1.5.
    scaleTween.Kill();
    Engine::UI::Image* img = image.Get();
    if (!img)
        return;
    scaleTween = Engine::Tween::Scale(img->GetTransform(), scale, duration)
                     .SetEase(Engine::Tween::Ease::OutBack)
                     .SetTarget(this, Life());
}

void ScrollInfinityDemoItem::OnDown(Engine::PointerEventData&) {
    ScaleTo(1.2f, 0.3f);
}

void ScrollInfinityDemoItem::OnStartDragOut() {
    carried = true;
    ScaleTo(1.5f, 0.3f);
}

void ScrollInfinityDemoItem::OnDragOut() {
    if (ScrollInfinityDemoManager* m = Manager())
        m->OnItemCarried(*this);
}

void ScrollInfinityDemoItem::OnUp(Engine::PointerEventData&) {
    // The growing tween has to end before the scale is set, or it would enlarge the tile again
    // after the release.
    scaleTween.Kill();
    if (Engine::UI::Image* img = image.Get())
        img->GetTransform()->SetLocalScale({1, 1, 1});
    // A plain press never sets the flag, so the manager hears only of releases that follow a pull.
    if (!carried)
        return;
    // Cleared before the manager is called, so the tile no longer counts as carried whatever the
    // manager does with it.
    carried = false;
    if (ScrollInfinityDemoManager* m = Manager())
        m->OnItemReleased(*this);
}

void ScrollInfinityDemoItem::OnClick(Engine::PointerEventData&) {
    Engine::UI::Image* img = image.Get();
    if (!img)
        return;
    flashTween.Kill();
    // A tap in the middle of a blink starts again from full opacity instead of from a half-faded
    // image.
    Master::ChangeAlpha(*img, 1);
    flashTween = Engine::Tween::Fade(img, 0.5f, 0.15f)
                     .OnComplete([this] {
                         // The way back is stored in the same handle, so a new tap or OnDestroy
                         // can end either half. A whole blink lasts 0.3 seconds, 0.15 down to half
                         // opacity and 0.15 back.
                         if (Engine::UI::Image* i = image.Get())
                             flashTween = Engine::Tween::Fade(i, 1, 0.15f).SetTarget(this, Life());
                     })
                     .SetTarget(this, Life());
}

} // namespace QFX::UIExtend
