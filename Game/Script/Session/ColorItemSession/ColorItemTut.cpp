/*
 * Plays a looping demonstration beside a confirm button. OnStart sets off two independent chains:
 * Pulse, which starts itself again whenever its tween completes, and MoveHand, which moves, taps,
 * waits, steps the index and calls itself again. Three handles hold whatever is pending, and Stop
 * kills them on disable as well as on destroy. Confirming announces OnCompleteTut and then
 * deactivates the object, which leads back to Stop through OnDisable.
 */
#include "Game/Script/Session/ColorItemSession/ColorItemTut.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Tween/Shortcuts.h"
#include "Engine/Tween/Tween.h"
#include "Game/Script/Animation/HandAnimation.h"
#include "Game/Script/Item/FlashScreen.h"
#include "Game/Script/Panel/PanelVoice.h"
#include "Game/Script/Session/ColorItemSession/PictureItem.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/HUDSystem/Button/ButtonBase.h"
#include "QFXLib/Interface/EventKey.h"

#include <random>

ENGINE_COMPONENT(ColorItemTut, "ColorItemTut");

void ColorItemTut::Describe(Engine::Fields<ColorItemTut>& f) {
    f.Field("handTrans", &ColorItemTut::handTrans);
    f.Field("itemTrans", &ColorItemTut::itemTrans);
    f.Field("picture", &ColorItemTut::picture);
    f.Field("confirmButton", &ColorItemTut::confirmButton);
    f.Field("voice", &ColorItemTut::voice);
}

void ColorItemTut::OnStart() {
    QFX::EventDispatcher::Instance().RegisterListener<EventKey::OnReturnIngame>(
        Engine::MakeCallback(this, &ColorItemTut::OnReturnIngame));
    // Stop can run twice, on disable and again on destroy; this flag makes the second run skip the
    // removal.
    listening = true;
    if (ButtonBase* button = confirmButton.Get())
        button->onClick += Engine::MakeCallback(this, &ColorItemTut::OnConfirmClick);
    else
        Engine::Log::Error("ColorItemTut on '" + gameObject->Path() +
                           "': no confirm button is set; the guide cannot be closed");
    // The covers wait 0.5 s and slide for 1.5 s. The hand sets off after 1 s and moves for 1 s, so
    // its first tap comes at about 2 s, just as the covers are off.
    for (const Engine::Ref<PictureItem>& card : picture)
        if (PictureItem* c = card.Get())
            c->ResetScroll();
    PlayPanelVoice(voice);
    Pulse();
    delayTween = Engine::Tween::DelayedCall(
                     StartDelay, [this] { MoveHand(); }, true)
                     .SetTarget(this, Life());
}

void ColorItemTut::Stop() {
    tween.Kill();
    delayTween.Kill();
    buttonTween.Kill();
    if (listening)
        QFX::EventDispatcher::Instance().RemoveListener<EventKey::OnReturnIngame>(
            Engine::MakeCallback(this, &ColorItemTut::OnReturnIngame));
    listening = false;
}

void ColorItemTut::OnDisable() {
    Stop();
}

void ColorItemTut::OnDestroy() {
    Stop();
    // The click handler is taken off here and not in Stop, so a guide that is merely disabled
    // stays subscribed.
    if (ButtonBase* button = confirmButton.Get())
        button->onClick -= Engine::MakeCallback(this, &ColorItemTut::OnConfirmClick);
}

void ColorItemTut::OnReturnIngame() {
    // Only the button is deactivated; no tween is killed here, so the hand's round goes on.
    if (ButtonBase* button = confirmButton.Get())
        button->GetGameObject()->SetActive(false);
}

void ColorItemTut::Pulse() {
    ButtonBase* button = confirmButton.Get();
    if (!button)
        return;
    Engine::Transform* t = button->GetTransform();
    // A new delay is drawn for each pulse, between 1 and 3 seconds, so the rhythm stays uneven.
    const float delay = std::uniform_real_distribution<float>(PulseMinDelay, PulseMaxDelay)(
        Engine::Runtime::Current().Random());
    // Two yoyo loops bring the scale back to where it began, for example 1 to 1.25 to 1. Reading
    // the scale afresh for the next pulse therefore doesn't make the button grow over time.
    buttonTween = Engine::Tween::Scale(t, t->LocalScale().x + PulseGrow, PulseSeconds)
                      .SetLoops(2, Engine::Tween::LoopType::Yoyo)
                      .SetDelay(delay)
                      .OnComplete([this] { Pulse(); });
}

void ColorItemTut::MoveHand() {
    HandAnimation* hand = handTrans.Get();
    if (!hand || itemTrans.empty())
        return;
    // The index is a public field, so a value outside the list starts the round again at the first
    // point.
    if (index < 0 || static_cast<std::size_t>(index) >= itemTrans.size())
        index = 0;
    Engine::Transform* point = itemTrans[static_cast<std::size_t>(index)].Get();
    if (!point)
        return;
    // The offset puts the hand one unit below the point: a point at y 3 is touched from y 2.
    tween = Engine::Tween::Move(hand->GetTransform(), point->Position() + HandOffset, MoveSeconds)
                .OnComplete([this] {
                    if (HandAnimation* h = handTrans.Get())
                        h->PlayClick();
                    // The card list may be shorter than the point list; the hand then taps without
                    // revealing anything.
                    if (static_cast<std::size_t>(index) < picture.size())
                        if (PictureItem* card = picture[static_cast<std::size_t>(index)].Get())
                            card->Reveal(TapSeconds);
                    delayTween = Engine::Tween::DelayedCall(
                                     TapSeconds,
                                     [this] {
                                         // With three points the index goes 0, 1, 2, and the step
                                         // to 3 resets it to 0 and darkens the cards. Their fade
                                         // lasts as long as the hand's way back, 1 s, so the first
                                         // card is dark again when it is tapped.
                                         if (static_cast<std::size_t>(++index) >= itemTrans.size()) {
                                             index = 0;
                                             for (const Engine::Ref<PictureItem>& card : picture)
                                                 if (PictureItem* c = card.Get())
                                                     c->Hide(TapSeconds);
                                         }
                                         if (HandAnimation* h = handTrans.Get())
                                             h->PlayIdle();
                                         MoveHand();
                                     },
                                     true)
                                     .SetTarget(this, Life());
                });
}

void ColorItemTut::OnConfirmClick() {
    // A second press while the flash is still running would otherwise announce OnCompleteTut
    // twice.
    if (confirmed)
        return;
    confirmed = true;
    // The flash may call back after the guide is gone, so the callback holds a Ref and checks it
    // instead of capturing this.
    Engine::Ref<ColorItemTut> self(this);
    auto covered = [self] {
        ColorItemTut* tut = self.Get();
        if (!tut)
            return;
        QFX::EventDispatcher::Instance().Dispatch(EventKey::OnCompleteTut{});
        tut->gameObject->SetActive(false);
    };
    if (FlashScreen* flash = FlashScreen::Instance())
        flash->Flash(FlashSeconds, FlashDelay, covered);
    else
        covered();
}
