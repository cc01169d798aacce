/*
 * Plays a two-step guide in which a mask moves to a target and a hand taps there, first on a
 * swatch and then on the picture frame, after which the guide shrinks and switches itself off.
 * PlayIntro links the steps through MoveMask's callback. Both steps share the same tween handles,
 * so only one can run at a time.
 */
#include "Game/Script/Session/ColorPictureSession/ColorPictureTut.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Tween/Shortcuts.h"
#include "Engine/Tween/Tween.h"
#include "Game/Script/Animation/HandAnimation.h"

ENGINE_COMPONENT(ColorPictureTut, "ColorPictureTut");

void ColorPictureTut::OnDestroy() {
    tweenMove.Kill();
    tweenScale.Kill();
    tweenDelay.Kill();
    closing.Kill();
}

void ColorPictureTut::ShowHand(bool show) {
    if (HandAnimation* h = hand.Get())
        h->GetGameObject()->SetActive(show);
}

void ColorPictureTut::PlayIntro(Engine::Transform* firstSwatch, Engine::Transform* frame) {
    gameObject->SetActive(true);
    // An earlier run ended by shrinking the guide to zero, so the scale has to be restored before
    // it can be seen again.
    GetTransform()->SetLocalScale({1, 1, 1});
    Engine::Ref<ColorPictureTut> self = this;
    Engine::Ref<Engine::Transform> frameRef = frame;
    MoveMask(firstSwatch, SwatchScale, [self, frameRef] {
        if (!self)
            return;
        self->MoveMask(frameRef.Get(), FrameScale, [self] {
            if (!self)
                return;
            self->StopTut();
            self->closing = Engine::Tween::Scale(self->GetTransform(), 0.0f, CloseTime).OnComplete([self] {
                if (self)
                    self->GetGameObject()->SetActive(false);
            });
            self->closing.SetTarget(self.Get(), self->Life());
        });
    });
}

void ColorPictureTut::MoveMask(Engine::Transform* target, float scale, std::function<void()> callback) {
    Engine::Transform* mask = maskTrans.Get();
    // A missing mask or target skips the step but still calls back, so the chain always goes on to
    // the closing tween and the guide cannot stay open.
    if (!mask || !target) {
        if (callback)
            callback();
        return;
    }
    Engine::Ref<ColorPictureTut> self = this;
    tweenMove.Kill();
    tweenScale.Kill();
    tweenMove = Engine::Tween::Move(mask, target->Position(), MoveTime)
                    .SetDelay(MoveDelay)
                    .OnComplete([self, callback] {
                        if (!self)
                            return;
                        HandAnimation* h = self->hand.Get();
                        Engine::Transform* m = self->maskTrans.Get();
                        if (!h || !m) {
                            if (callback)
                                callback();
                            return;
                        }
                        self->ShowHand(true);
                        // The mask's move has finished here, so its handle is free to hold the
                        // hand's move, and StopTut can stop either.
                        self->tweenMove =
                            Engine::Tween::Move(h->GetTransform(), m->Position() + HandOffset, HandTime)
                                .OnComplete([self, callback] {
                                    if (!self)
                                        return;
                                    if (HandAnimation* tap = self->hand.Get())
                                        tap->PlayClick();
                                    self->tweenDelay =
                                        Engine::Tween::DelayedCall(ClickHold, [self, callback] {
                                            if (!self)
                                                return;
                                            // Starts the next step before hiding the hand, which
                                            // shows again once the mask has arrived at the new
                                            // target.
                                            if (callback)
                                                callback();
                                            self->ShowHand(false);
                                        });
                                    self->tweenDelay.SetTarget(self.Get(), self->Life());
                                });
                        self->tweenMove.SetTarget(self.Get(), self->Life());
                    });
    tweenMove.SetTarget(this, Life());
    // Uses the same delay and duration as the move, so the mask reaches its size just as it
    // arrives.
    tweenScale = Engine::Tween::Scale(mask, scale, MoveTime).SetDelay(MoveDelay);
    tweenScale.SetTarget(this, Life());
}

// Leaves the closing tween alone, since PlayIntro starts it right after this call.
void ColorPictureTut::StopTut() {
    tweenMove.Kill();
    tweenScale.Kill();
    tweenDelay.Kill();
    ShowHand(false);
}
