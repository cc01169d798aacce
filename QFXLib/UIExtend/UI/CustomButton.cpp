/*
 * Turns pointer events from the object's event table into scale tweens, side effects and the
 * button's own events. OnCreate hooks up the handlers, and OnStart records the resting scale that
 * later tweens are measured from. One tween handle is shared by the press, release and breathing
 * animations, so starting one kills the one before.
 */
#include "QFXLib/UIExtend/UI/CustomButton.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Statics.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Tween.h"
#include "QFXLib/AudioDefault/AudioGlobal.h"
#include "QFXLib/Common/Master.h"
#include "QFXLib/Tutorial/Scripts/TutorialManager.h"

ENGINE_COMPONENT(QFX::UIExtend::CustomButton, "CustomButton");

namespace QFX::UIExtend {

namespace {
// The comma expression registers the reset during static initialisation. OnClickBtn is static and
// would otherwise keep its callback across a reset.
const bool resetRegistered = (Engine::Statics::OnReset([] { CustomButton::OnClickBtn = nullptr; }), true);
} // namespace

void CustomButton::OnCreate() {
    (void)resetRegistered;
    // The table is where the clicks arrive; a button placed without one gets one.
    et = gameObject->GetOrAddComponent<Engine::EventTrigger>();
    image = GetComponent<Engine::UI::Image>();
    if (!image)
        Engine::Log::Error("[CustomButton] '" + gameObject->Path() + "' has no Image to take the pointer");
    using Common::Master;
    Master::AddEventTriggerListener(*et, Engine::EventTriggerType::PointerClick,
                                    Engine::MakeCallback(this, &CustomButton::HandleClick));
    Master::AddEventTriggerListener(*et, Engine::EventTriggerType::PointerDown,
                                    Engine::MakeCallback(this, &CustomButton::HandlePointerDown));
    Master::AddEventTriggerListener(*et, Engine::EventTriggerType::PointerUp,
                                    Engine::MakeCallback(this, &CustomButton::HandlePointerUp));
}

void CustomButton::OnStart() {
    // Read before any scaling below, or the enlarged size would be taken as the resting one.
    scale = GetTransform()->LocalScale();
    if (scaleLoop) {
        GetTransform()->SetLocalScale(scale * scaleCoeff);
        ScaleBtnLoop();
    }
}

void CustomButton::OnDestroy() {
    // The tween writes to this object's transform through a bare pointer, so it is stopped along
    // with the button.
    currentTweener.Kill();
}

// Without an image this does nothing, and Interactable() reports false.
void CustomButton::SetInteractable(bool value) {
    if (image)
        image->raycastTarget = value;
}

void CustomButton::ScaleTo(Engine::Vector3 to, float duration, Engine::Tween::Ease ease) {
    Engine::Transform* t = GetTransform();
    // Two live tweens would both write the scale. The new one starts from the current scale, so a
    // press let go halfway shrinks from the size it had reached.
    currentTweener.Kill();
    currentTweener = Engine::Tween::To([t] { return t->LocalScale(); },
                                       [t](Engine::Vector3 v) { t->SetLocalScale(v); }, to, duration)
                         .SetTarget(t, t->Life())
                         .SetEase(ease)
                         .SetUpdate(false);
}

void CustomButton::ScaleBtnLoop() {
    Engine::Transform* t = GetTransform();
    currentTweener.Kill();
    // The loop runs between the scale at its start and the resting scale, so the start is set
    // first: resting 1 goes from 1.2 to 1 in 0.4 s, then back in another 0.4 s.
    t->SetLocalScale(scale * scaleCoeff);
    currentTweener = Engine::Tween::To([t] { return t->LocalScale(); },
                                       [t](Engine::Vector3 v) { t->SetLocalScale(v); }, scale, 0.4f)
                         .SetTarget(t, t->Life())
                         .SetLoops(-1, Engine::Tween::LoopType::Yoyo)
                         .SetUpdate(false);
}

void CustomButton::HandlePointerDown(Engine::PointerEventData& /*e*/) {
    // With scaleLoop also on, this replaces the breathing until the release starts it again.
    if (scaleWhenClick)
        ScaleTo(scale * scaleCoeff, 0.25f, Engine::Tween::Ease::OutBack);
    OnPointerDown.Invoke();
}

void CustomButton::HandlePointerUp(Engine::PointerEventData& /*e*/) {
    // Checked first because a press may have killed the loop; shrinking to rest instead would
    // leave the button still.
    if (scaleLoop)
        ScaleBtnLoop();
    else if (scaleWhenClick)
        ScaleTo(scale, 0.1f, Engine::Tween::Manager::Default().DefaultEase());
    OnPointerUp.Invoke();
}

void CustomButton::HandleClick(Engine::PointerEventData& /*e*/) {
    // Calling an empty std::function throws, so the hook is tested first. OnClick comes last,
    // after the tutorial has been told to stop and the sound has been requested.
    if (OnClickBtn)
        OnClickBtn(this);
    // Any touch on a framework button means the child found what to do: the hint pointer goes away.
    if (stopTutorial)
        if (QFX::Tutorial::TutorialManager* tutorial = QFX::Tutorial::TutorialManager::Instance())
            tutorial->Stop();
    if (playSound)
        QFX::Audio::AudioGlobal::PlayBtnSound();
    OnClick.Invoke();
}

} // namespace QFX::UIExtend
