/*
 * Runs a looping hint hand as a chain of coroutines. StartPointer marks the first round and enters
 * a StartPointerLoop overload, which waits through WaitUserNoReact; when the idle time is over,
 * the callback places the hand and starts IEWaitUserClick, whose callback hides the hand and
 * enters the same loop again. The rounds share one wait handle, one follow handle and the
 * isFirstTime flag, so a new wait replaces the pending one. Stop breaks the chain at the end of
 * the frame, while StopPointer only hides the hand.
 */
#include "QFXLib/Tutorial/Scripts/TutorialManager.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Statics.h"
#include "Engine/Input/Input.h"
#include "Engine/Runtime/Routine.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/Canvas.h"
#include "QFXLib/Common/LoadSource.h"
#include "QFXLib/Common/TweenManager.h"

ENGINE_COMPONENT(QFX::Tutorial::TutorialManager, "TutorialManager");

namespace QFX::Tutorial {

using Engine::Vector3;
namespace T = Engine::Tween;

// isFirstTime and the routine and tween handles are left out because they are running state, not
// settings.
void TutorialManager::Describe(Engine::Fields<TutorialManager>& f) {
    f.Field("pointerTrans", &TutorialManager::pointerTrans);
    f.Field("imageTrans", &TutorialManager::imageTrans);
    f.Field("vt", &TutorialManager::vt);
    f.Field("moveTime", &TutorialManager::moveTime);
    f.Field("sortingLayer", &TutorialManager::sortingLayer);
    f.Field("orderInLayer", &TutorialManager::orderInLayer);
    f.Field("delayStartTime", &TutorialManager::delayStartTime);
    f.Field("noReactTime", &TutorialManager::noReactTime);
    f.Field("pointerVelocity", &TutorialManager::pointerVelocity);
}

TutorialManager* TutorialManager::Instance() {
    if (TutorialManager* live = instance.Get())
        return live;
    // The static initializer runs once, so the reset hook is registered a single time however
    // often the manager is made again.
    static const bool registered = (Engine::Statics::OnReset([] { instance.Reset(); }), true);
    (void)registered;
    auto source = Common::LoadSource::LoadTemplate(TemplateName);
    Engine::GameObject* object = source ? Engine::ObjectLoader::Instantiate(*source) : nullptr;
    TutorialManager* manager = object ? object->GetComponent<TutorialManager>() : nullptr;
    if (!manager) {
        Engine::Log::Error("[TutorialManager] The template \"" + std::string(TemplateName) +
                           (object ? "\" has no TutorialManager" : "\" could not be loaded"));
        // An object without a manager is destroyed, so a failed call leaves nothing behind. The
        // instance stays unset, and the next call tries the template again.
        if (object)
            Engine::GameObject::Destroy(object);
        return nullptr;
    }
    instance = manager;
    manager->AttachCamera();
    if (auto* canvas = manager->GetComponent<Engine::UI::Canvas>())
        canvas->sortingOrder = manager->orderInLayer;
    // The hand may be active in the template; it is hidden here so that nothing shows before the
    // first wait has run out.
    if (manager->pointerTrans)
        manager->pointerTrans->GetGameObject()->SetActive(false);
    return manager;
}

// A manager that was not made through Instance() registers itself here, but does not displace one
// that is already live.
void TutorialManager::OnCreate() {
    if (!instance)
        instance = this;
}

void TutorialManager::OnStart() {
    AttachCamera();
}

void TutorialManager::OnDestroy() {
    KillPointerTweens();
    // The check keeps a second manager, when destroyed, from clearing the reference to the one in
    // use.
    if (instance.Get() == this || !instance)
        instance.Reset();
}

void TutorialManager::AttachCamera() {
    // Canvases are drawn through whatever camera is the main one in the frame they are drawn, so a
    // scene load needs nothing more; the overlay only has to come out above the scene's canvases.
    if (auto* canvas = GetComponent<Engine::UI::Canvas>())
        canvas->worldSpace = false;
}

// Only the frame in which a finger goes down counts. A finger that is held or moved does not
// restart an idle wait or hide a hint.
bool TutorialManager::CheckUserClick() {
    for (int i = 0; i < Engine::Input::TouchCount(); ++i)
        if (Engine::Input::GetTouch(i).phase == Engine::TouchPhase::Began)
            return true;
    return false;
}

bool TutorialManager::PointerShown() const {
    return pointerTrans && pointerTrans->GetGameObject()->ActiveSelf();
}

// Starting a hint.

void TutorialManager::StartPointer(Vector3 pos, bool isRight) {
    // Set here and not in the loop: the loop re-enters itself after each touch and must then use
    // noReactTime instead of delayStartTime.
    isFirstTime = true;
    StartPointerLoop(pos, isRight);
}

void TutorialManager::StartPointer(Engine::Transform* transform, bool isRight) {
    isFirstTime = true;
    // The raw pointer is wrapped in a Ref before the wait, so the callback can tell that the
    // object was destroyed in the meantime.
    StartPointerLoop(Engine::Ref<Engine::Transform>(transform), isRight);
}

void TutorialManager::StartPointer(Vector3 startPos, Vector3 endPos, bool isRight) {
    isFirstTime = true;
    StartPointerLoop(startPos, endPos, isRight);
}

void TutorialManager::StartPointerLoop(Vector3 pos, bool isRight) {
    WaitUserNoReact([this, pos, isRight] {
        SetupPointer(pos, isRight, true);
        if (pointerTrans)
            pointerTrans->SetPosition(pos);
        StartRoutine(IEWaitUserClick([this, pos, isRight] {
                         StopPointer();
                         StartPointerLoop(pos, isRight);
                     }),
                     "IEWaitUserClick");
    });
}

void TutorialManager::StartPointerLoop(Engine::Ref<Engine::Transform> transform, bool isRight) {
    WaitUserNoReact([this, transform, isRight] {
        Engine::Transform* t = transform.Get();
        // Returning here starts neither a touch wait nor another idle wait, so this guidance stays
        // ended until StartPointer is called again.
        if (!t) {
            Engine::Log::Warning("[TutorialManager] The object to point at is gone: hint stopped");
            return;
        }
        SetupPointer(t->Position(), isRight, true);
        followCorou = StartRoutine(IEFollowTrans(transform), "IEFollowTrans");
        StartRoutine(IEWaitUserClick([this, transform, isRight] {
                         // IEFollowTrans never ends by itself. Without this stop it would keep
                         // setting the position, and the next round would add a second follower
                         // beside it.
                         StopRoutine(followCorou);
                         StopPointer();
                         StartPointerLoop(transform, isRight);
                     }),
                     "IEWaitUserClick");
    });
}

void TutorialManager::StartPointerLoop(Vector3 startPos, Vector3 endPos, bool isRight) {
    WaitUserNoReact([this, startPos, endPos, isRight] {
        // The position passed here is only a placeholder, since MovePointer puts the hand on
        // startPos right after. The tap animation is off because the drag itself is the gesture.
        SetupPointer(GetTransform()->Position(), isRight, false);
        MovePointer(startPos, endPos);
        StartRoutine(IEWaitUserClick([this, startPos, endPos, isRight] {
                         StopPointer();
                         StartPointerLoop(startPos, endPos, isRight);
                     }),
                     "IEWaitUserClick");
    });
}

// Waiting.

void TutorialManager::WaitUserNoReact(Engine::Callback<> onNoReact) {
    // At most one idle wait is pending: starting another hint during the wait drops the earlier
    // callback, which then never runs.
    if (waitUserNoReactCorou)
        StopRoutine(waitUserNoReactCorou);
    waitUserNoReactCorou = StartRoutine(IEWaitUserNoReact(std::move(onNoReact)), "IEWaitUserNoReact");
}

Engine::Routine TutorialManager::IEWaitUserNoReact(Engine::Callback<> onNoReact) {
    float timer = 0;
    for (;;) {
        // Read again on each pass, so a change of the flag or the times affects a wait already
        // running. A touch during the first wait leaves the flag set, and the recount still uses
        // delayStartTime.
        float waitTime = isFirstTime ? delayStartTime : noReactTime;
        if (CheckUserClick()) {
            // A fresh wait from zero once this frame is over.
            co_await Engine::WaitEndOfFrame{};
            timer = 0;
            co_await Engine::WaitFrame{};
            continue;
        }
        timer += Engine::Time::UnscaledDeltaTime();
        // The comparison is strict: with a wait of 3 and frames of 0.5 seconds, the sixth frame
        // gives exactly 3 and goes on, and the seventh, at 3.5, shows the hint.
        if (timer > waitTime) {
            isFirstTime = false;
            // Cleared before the callback runs, so that a wait started from within it would keep
            // its own handle.
            waitUserNoReactCorou = {};
            onNoReact();
            co_return;
        }
        co_await Engine::WaitFrame{};
    }
}

Engine::Routine TutorialManager::IEWaitUserClick(Engine::Callback<> onUserClick) {
    for (;;) {
        if (CheckUserClick()) {
            onUserClick();
            co_return;
        }
        co_await Engine::WaitFrame{};
    }
}

Engine::Routine TutorialManager::IEFollowTrans(Engine::Ref<Engine::Transform> trans) {
    for (;;) {
        // When the target is gone the hand stays at its last position, and the routine idles until
        // it is stopped.
        if (Engine::Transform* t = trans.Get(); t && pointerTrans)
            pointerTrans->SetPosition(t->Position());
        co_await Engine::WaitFrame{};
    }
}

void TutorialManager::Stop() {
    StartRoutine(IEStop(), "IEStop");
}

// Since the stopping happens at the end of the frame, a hint started after Stop() in the same
// frame is ended as well.
Engine::Routine TutorialManager::IEStop() {
    co_await Engine::WaitEndOfFrame{};
    // Every routine of the guidance ends; this one ends by itself right after.
    if (waitUserNoReactCorou)
        StopRoutine(waitUserNoReactCorou);
    waitUserNoReactCorou = {};
    if (followCorou)
        StopRoutine(followCorou);
    followCorou = {};
    // The touch wait has no stored handle and can be stopped only by name, so these strings must
    // match the names given to StartRoutine.
    StopRoutine(std::string_view("IEWaitUserClick"));
    StopRoutine(std::string_view("IEFollowTrans"));
    if (pointerTrans)
        pointerTrans->GetGameObject()->SetActive(false);
    KillPointerTweens();
}

// The pointer.

void TutorialManager::KillPointerTweens() {
    if (pointerTrans)
        T::Kill(pointerTrans.Get());
    if (imageTrans)
        T::Kill(imageTrans.Get());
    // Killing by handle as well as by target still ends the tweens when a transform reference is
    // empty.
    imageTween.Kill();
    moveTween.Kill();
}

void TutorialManager::StopPointer() {
    if (pointerTrans)
        pointerTrans->GetGameObject()->SetActive(false);
    KillPointerTweens();
}

void TutorialManager::SetupPointer(Vector3 position, bool isRight, bool isAnim) {
    if (!pointerTrans) {
        Engine::Log::Error("[TutorialManager] pointerTrans is not set in the template: no hint shown");
        return;
    }
    pointerTrans->GetGameObject()->SetActive(true);
    pointerTrans->SetPosition(position);
    pointerTrans->SetLocalScale(isRight ? Vector3{1, 1, 1} : Vector3{-1, 1, 1});
    // A tap animation left from an earlier hint must end here, or it would go on during a drag
    // hint or compete with the new one.
    if (imageTrans)
        T::Kill(imageTrans.Get());
    if (isAnim)
        AnimPointerImage();
}

// One tap goes from vt to the anchor and back. With vt (100, -100) and moveTime 0.5, the hand
// reaches (0, 0) after half a second and is back at vt after one second, where the loop begins
// again without a jump.
void TutorialManager::AnimPointerImage() {
    Engine::RectTransform* image = imageTrans.Get();
    if (!image)
        return;
    // Down to the point and back up, for as long as the hint shows: one sequence looping for ever.
    image->SetAnchoredPosition(vt);
    auto& tweens = Common::TweenManager::Instance();
    auto down = tweens.TweenMoveAnchorTime(image, {0, 0}, moveTime, true).SetEase(T::Ease::Linear);
    auto up = tweens.TweenMoveAnchorTime(image, vt, moveTime, true).SetEase(T::Ease::Linear);
    T::Sequence tap = T::NewSequence();
    // The sequence is bound to the image, which is what lets T::Kill on imageTrans find it, and to
    // the image's life.
    tap.Append(down).Append(up).SetLoops(-1).SetUpdate(true).SetTarget(image, image->Life());
    imageTween = tap;
}

// The speed is fixed, so the time of a pass grows with the distance: 14 units at velocity 7 take 2
// seconds. Restart then puts the hand back at startPos instead of dragging it backwards.
void TutorialManager::MovePointer(Vector3 startPos, Vector3 endPos) {
    Engine::RectTransform* pointer = pointerTrans.Get();
    if (!pointer)
        return;
    pointer->SetPosition(startPos);
    moveTween = Common::TweenManager::Instance()
                    .TweenMoveVelocity(pointer, endPos, pointerVelocity)
                    .SetEase(T::Ease::Linear)
                    .SetLoops(-1, T::LoopType::Restart);
}

} // namespace QFX::Tutorial
