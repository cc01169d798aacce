/*
 * Takes one coin through a cycle of tweens: AssignTween starts the bob and a delayed call, that
 * call or a touch enters MoveToPos, and the end of the flight calls Arrive, which shrinks the coin
 * and switches its object off. isMoveToPos lets the flight start once per drop, and landed with
 * IsAssignTween tells whether CoinReward still waits for this coin.
 */
#include "Game/Script/Object/ItemCoin.h"

#include "DefaultAssets/Data/LocalDataManager.h"
#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Tween/Shortcuts.h"
#include "Engine/Tween/Tween.h"
#include "Game/Script/Object/CoinReward.h"
#include "Game/Script/Object/CoinSound.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"

#include <random>

ENGINE_COMPONENT(ItemCoin, "ItemCoin");

namespace {
// One half flash: the flight and the shrink end on their end values (on the counter, at nothing);
// the easing's default count would turn them back part of the way.
constexpr float ArriveFlashes = 1;

float Uniform(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(Engine::Runtime::Current().Random());
}
} // namespace

// A coin destroyed after its drop but before Arrive still reports itself here. Once landed is true
// the report has been made and is not repeated.
void ItemCoin::OnDestroy() {
    if (IsAssignTween && !landed)
        CoinReward::CoinLanded();
    tweenDelay_.Kill();
    tweenIdle_.Kill();
    tweenFlight.Kill();
    tweenScale.Kill();
}

void ItemCoin::AssignTween(Engine::Transform* posMove_, float DelayTime) {
    startPosY = GetTransform()->Position().y;
    IsAssignTween = true;
    isMoveToPos = false;
    landed = false;
    posMove = posMove_;
    if (posMove_)
        lastTarget = posMove_->Position();
    IdleAnim();
    tweenDelay_.Kill();
    Engine::Ref<ItemCoin> self = this;
    tweenDelay_ = Engine::Tween::DelayedCall(DelayTime, [self] {
        if (self)
            self->MoveToPos();
    });
    tweenDelay_.SetTarget(this, Life());
}

void ItemCoin::IdleAnim() {
    tweenIdle_.Kill();
    // The end height is drawn once per drop: with startPosY 5 and BobRange 1 it lies between 4 and
    // 6. The random delay keeps coins dropped together from bobbing in step.
    tweenIdle_ = Engine::Tween::MoveY(GetTransform(), startPosY + Uniform(-BobRange, BobRange), BobTime)
                     .SetEase(Engine::Tween::Ease::Linear)
                     .SetLoops(-1, Engine::Tween::LoopType::Yoyo)
                     .SetDelay(Uniform(BobDelayMin, BobDelayMax));
}

void ItemCoin::OnPointerDown(Engine::PointerEventData&) {
    if (isMoveToPos || !IsAssignTween)
        return;
    tweenDelay_.Kill();
    Engine::Transform* t = GetTransform();
    tweenScale.Kill();
    // This lasts 0.15 seconds against 0.35 for the flight, so the scale is back at 1 before Arrive
    // reuses the handle for the shrink.
    tweenScale =
        Engine::Tween::Scale(t, TapScale, TapTime).SetEase(Engine::Tween::Ease::Flash).OnComplete([t] {
            t->SetLocalScale({1, 1, 1});
        });
    MoveToPos();
}

void ItemCoin::MoveToPos() {
    if (isMoveToPos)
        return;
    // The bob also writes the height, so it has to stop before the start point is read and the
    // flight takes over.
    tweenIdle_.Kill();
    tweenDelay_.Kill();
    isMoveToPos = true;
    Engine::Transform* t = GetTransform();
    const Engine::Vector3 from = t->Position();
    Engine::Ref<ItemCoin> self = this;
    // The flight follows the counter while it moves; a counter that goes away mid-flight leaves the
    // coin to land where it was last seen.
    tweenFlight = Engine::Tween::Float(0, 1, FlightTime,
                                       [self, from](float k) {
                                           if (!self)
                                               return;
                                           if (Engine::Transform* target = self->posMove.Get())
                                               self->lastTarget = target->Position();
                                           Engine::Vector3 at = from + (self->lastTarget - from) * k;
                                           // A parabola on top of the straight line, zero at both
                                           // ends: k 0.25 lifts the coin by 7.5 and k 0.5 by the
                                           // full JumpPower of 10.
                                           at.y += JumpPower * 4 * k * (1 - k);
                                           self->GetTransform()->SetPosition(at);
                                       })
                      .SetEase(Engine::Tween::Ease::Flash, ArriveFlashes)
                      .OnComplete([self] {
                          if (self)
                              self->Arrive();
                      });
    tweenFlight.SetTarget(this, Life());
}

void ItemCoin::Arrive() {
    // Set before the report, so a coin destroyed during its shrink is not counted twice.
    landed = true;
    CoinReward::CoinLanded();
    QFX::EventDispatcher::Instance().Dispatch(
        EventKey::OnStarChange{.numberChange = LocalDataManager::Instance()->userData.coin});
    PlayCoinSound();
    Engine::Ref<ItemCoin> self = this;
    tweenScale.Kill();
    tweenScale = Engine::Tween::Scale(GetTransform(), 0.0f, ShrinkTime)
                     .SetEase(Engine::Tween::Ease::Flash, ArriveFlashes)
                     .OnComplete([self] {
                         if (!self)
                             return;
                         self->IsAssignTween = false;
                         self->isMoveToPos = false;
                         self->GetGameObject()->SetActive(false);
                     });
}
