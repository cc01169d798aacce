/*
 * Plays one push per accepted tap. Push closes canClick, starts the cup and body tweens and
 * dispatches OnTouchPlunger at the start of the movement, not at its end; the body tween opens
 * canClick again when it completes.
 */
#include "Game/Script/Session/CleanBathroomSession/Plunger.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Tween/Shortcuts.h"
#include "Game/Script/Manager/SoundManager.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"

ENGINE_COMPONENT(Plunger, "Plunger");

void Plunger::Describe(Engine::Fields<Plunger>& f) {
    f.Field("head", &Plunger::head);
    f.Field("canClick", &Plunger::canClick);
    f.Field("canMove", &Plunger::canMove);
}

void Plunger::OnPointerClick(Engine::PointerEventData& /*e*/) {
    Push();
}

void Plunger::Push() {
    if (!canMove || !canClick)
        return;
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySfxPlunger();
    canClick = false;
    if (Engine::Transform* cup = head.Get())
        cupTween =
            Engine::Tween::ScaleY(cup, CupSquash, PushSeconds).SetLoops(2, Engine::Tween::LoopType::Yoyo);
    Engine::Transform* t = GetTransform();
    // The move is relative: from y 3 the plunger goes to 2.5 in the first loop and back to 3 in
    // the second.
    moveTween = Engine::Tween::MoveY(t, -PushDepth, PushSeconds)
                    .SetRelative()
                    .SetLoops(2, Engine::Tween::LoopType::Yoyo)
                    .OnComplete([this] { canClick = true; });
    QFX::EventDispatcher::Instance().Dispatch<EventKey::OnTouchPlunger>();
}

void Plunger::OnDestroy() {
    cupTween.Kill();
    // The completion callback writes to this object, so the tween must not outlive it.
    moveTween.Kill();
}
