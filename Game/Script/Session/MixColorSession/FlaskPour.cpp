/*
 * Runs the pour as two chains of tweens side by side. One tilts the flask and then drops the
 * stream, while the liquid drains; the other waits, turns the flask upright, moves it home and
 * resets the stream. The callbacks hold copies of the values they need, so the FlaskPour itself
 * may be gone by the time they run.
 */
#include "Game/Script/Session/MixColorSession/FlaskPour.h"

#include "Engine/Scene/GameObject.h"
#include "Engine/Tween/Shortcuts.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/Image.h"
#include "Game/Script/Manager/SoundManager.h"

void FlaskPour::Start(Engine::Tween::Handle& tween, Engine::Tween::Handle& delayTween,
                      const std::function<void(Engine::Tween::Handle)>& keep) const {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PourColor();
    Engine::Transform* f = flask;
    // Held as a Ref because it is used seconds later, when the stream may no longer exist; each
    // use checks it first.
    Engine::Ref<Engine::Transform> streamT(stream ? stream->GetTransform() : nullptr);
    const float seconds = streamSeconds;

    tween = Engine::Tween::Rotate(f, {0, 0, tiltZ}, TiltSeconds).OnComplete([streamT, seconds, keep] {
        if (Engine::Transform* s = streamT.Get())
            keep(Engine::Tween::MoveY(s, s->Position().y - StreamDrop, seconds));
    });
    if (tiltEase)
        tween.SetEase(*tiltEase);
    if (liquid) {
        Engine::Transform* l = liquid->GetTransform();
        // The width shrinks to 0 while the height goes to a scale of 1. Both start after 0.5
        // seconds, so the height is done at 1.75 and the width at 3.
        keep(Engine::Tween::ScaleX(l, 0, DrainXSeconds).SetDelay(DrainDelay));
        keep(Engine::Tween::ScaleY(l, 1, DrainYSeconds).SetDelay(DrainDelay));
    }

    const Engine::Vector3 back = home, streamBack = streamHome;
    const float streamZ = streamRotate;
    // Points at the caller's own handle, which must therefore outlive these callbacks; the caller
    // has to kill both handles before it goes.
    Engine::Tween::Handle* tweenSlot = &tween;
    // Counted from the start, the wait ends at 1 second, the turn runs from 1.5 to 2.5 and the
    // flask is home at 3.5. A stream of 2.1 seconds starts at 1 and ends at 3.1, so it has
    // finished falling before it is put back. A much longer streamSeconds would still be moving it
    // then.
    delayTween = Engine::Tween::DelayedCall(
                     UprightAfter,
                     [f, tweenSlot, back, streamT, streamBack, streamZ] {
                         *tweenSlot = Engine::Tween::Rotate(f, {0, 0, 0}, UprightSeconds)
                                          .SetDelay(UprightDelay)
                                          .OnComplete([f, tweenSlot, back, streamT, streamBack, streamZ] {
                                              *tweenSlot = Engine::Tween::Move(f, back, HomeSeconds)
                                                               .OnComplete([streamT, streamBack, streamZ] {
                                                                   if (Engine::Transform* s = streamT.Get()) {
                                                                       s->SetPosition(streamBack);
                                                                       s->SetEulerAngles({0, 0, streamZ});
                                                                   }
                                                               });
                                          });
                     },
                     true)
                     .SetTarget(owner, owner ? owner->Life() : Engine::LifeTokenPtr{});
}
