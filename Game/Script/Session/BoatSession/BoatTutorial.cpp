/*
 * Runs the lesson as a chain of tweens, each started when the one before completes, so there is no
 * per-frame update. OnStart checks the scene's references and sends the boat in; Demonstrate then
 * plays one route, and Next either sets the stage for another or hands over to Finish. The shared
 * count picks the entry of the parallel lists and decides when the lesson is over. Disabling or
 * destroying the object kills the step in progress, which breaks the chain.
 */
#include "Game/Script/Session/BoatSession/BoatTutorial.h"

#include "Engine/Content/Assets.h"
#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Tween/Shortcuts.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/Image.h"
#include "Game/Script/Item/FlashScreen.h"

#include <string>

ENGINE_COMPONENT(BoatTutorial, "BoatTutorial");

void BoatTutorial::Describe(Engine::Fields<BoatTutorial>& f) {
    f.Field("boatTrans", &BoatTutorial::boatTrans);
    f.Field("boatMovePos", &BoatTutorial::boatMovePos);
    f.Field("boat", &BoatTutorial::boat);
    f.Field("boatSprite", &BoatTutorial::boatSprite);
    f.Field("movePos", &BoatTutorial::movePos);
    f.Field("path", &BoatTutorial::path);
    f.Field("rotate", &BoatTutorial::rotate);
    f.Field("handTrans", &BoatTutorial::handTrans);
    f.Field("maskTrans", &BoatTutorial::maskTrans);
}

void BoatTutorial::Show(Engine::GameObject* o, bool on) {
    if (o)
        o->SetActive(on);
}

// The lists are indexed later without further size checks, so a short one is refused here and the
// object hides itself. Otherwise the hand, mask and routes stay hidden while the boat sails in.
void BoatTutorial::OnStart() {
    const auto n = static_cast<std::size_t>(Demonstrations);
    if (!boatTrans || !boatMovePos || !handTrans || !maskTrans || boatSprite.size() < n ||
        movePos.size() < n || path.size() < n || rotate.size() < n) {
        Engine::Log::Error(
            "[BoatTutorial] '" + gameObject->Path() +
            "': needs boatTrans, boatMovePos, handTrans, maskTrans and three each of boatSprite, "
            "movePos, path and rotate: no lesson");
        Show(gameObject, false);
        return;
    }
    boatStartPos = boatTrans->Position();
    handStartPos = handTrans->Position();
    Show(maskTrans->GetGameObject(), false);
    Show(handTrans->GetGameObject(), false);
    for (const Engine::Ref<Engine::GameObject>& p : path)
        Show(p.Get(), false);
    tween = Engine::Tween::Move(boatTrans.Get(), boatMovePos->Position(), BoatInTime)
                .OnComplete([this] { Demonstrate(); })
                .SetTarget(this, Life());
}

// Nothing here starts the chain again, so a lesson disabled halfway does not resume.
void BoatTutorial::OnDisable() {
    KillHandles();
}

void BoatTutorial::OnDestroy() {
    KillHandles();
}

void BoatTutorial::KillHandles() {
    tween.Kill();
    delayTween.Kill();
}

// Expects count to be below Demonstrations. One round takes 2 x 1.5 s for the hand, 1 s for the
// boat and 1 s of rest, 5 s in all. A reference that has gone ends the lesson instead of leaving
// it stuck.
void BoatTutorial::Demonstrate() {
    const auto k = static_cast<std::size_t>(count);
    Engine::Transform* mask = maskTrans.Get();
    Engine::Transform* hand = handTrans.Get();
    Engine::Transform* end = movePos[k].Get();
    if (!mask || !hand || !end || !boatTrans) {
        Finish();
        return;
    }
    mask->SetLocalEulerAngles(rotate[k]);
    Show(mask->GetGameObject(), true);
    // The picture is optional: OnStart does not ask for it, and without it only the change of
    // sprite is skipped.
    if (Engine::UI::Image* picture = boat.Get())
        picture->sprite = boatSprite[k];
    Show(hand->GetGameObject(), true);
    Show(path[k].Get(), true);
    // The hand draws the route twice, then the boat follows it.
    tween = Engine::Tween::Move(hand, end->Position(), HandTime)
                .SetLoops(2, Engine::Tween::LoopType::Restart)
                .OnComplete([this, k] {
                    // Looked up again, because the target or the boat may have gone during the
                    // hand's three seconds.
                    Engine::Transform* to = movePos[k].Get();
                    if (!to || !boatTrans)
                        return Finish();
                    tween = Engine::Tween::Move(boatTrans.Get(), to->Position(), BoatMoveTime)
                                .OnComplete([this, k] {
                                    Show(path[k].Get(), false);
                                    if (handTrans)
                                        Show(handTrans->GetGameObject(), false);
                                    if (maskTrans)
                                        Show(maskTrans->GetGameObject(), false);
                                    delayTween = Engine::Tween::DelayedCall(
                                                     AfterDemo,
                                                     [this] {
                                                         ++count;
                                                         Next();
                                                     },
                                                     true)
                                                     .SetTarget(this, Life());
                                })
                                .SetTarget(this, Life());
                })
                .SetTarget(this, Life());
}

void BoatTutorial::Next() {
    if (count >= Demonstrations) {
        Finish();
        return;
    }
    // The hand's move starts from wherever it stands, so without this the next route would be
    // drawn from the end of the last one. The hand is hidden at this point, so the jump is not
    // seen.
    if (Engine::Transform* hand = handTrans.Get())
        hand->SetPosition(handStartPos);
    if (boatTrans && boatMovePos)
        boatTrans->SetPosition(boatMovePos->Position());
    delayTween = Engine::Tween::DelayedCall(
                     BetweenDemos, [this] { Demonstrate(); }, true)
                     .SetTarget(this, Life());
}

void BoatTutorial::Finish() {
    // The flash may call back after this object has gone, so the callback holds a Ref it can test
    // and not a bare this.
    Engine::Ref<BoatTutorial> self = this;
    auto hide = [self] {
        if (self)
            Show(self->GetGameObject(), false);
    };
    if (FlashScreen* flash = FlashScreen::Instance())
        flash->Flash(FlashTime, FlashDelay, hide);
    else
        hide();
}
