/*
 * Moves the tweezers with the drag and carries germs one at a time. OnDrag stores the pointer's
 * world point, and MoveTweezer applies it, tries a catch or a drop, then clamps the position.
 * canCatch chooses between the two: Catch clears it and makes the germ a child of the tips, and
 * Drop hands that child to a tray slot and sets it again. Both announce the result through events.
 */
#include "Game/Script/Session/CleanBathroomSession/Tweezer.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/GameObject.h"
#include "Game/Script/Manager/SoundManager.h"
#include "Game/Script/Session/CleanBathroomSession/Tray.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"

ENGINE_COMPONENT(Tweezer, "Tweezer");

void Tweezer::Describe(Engine::Fields<Tweezer>& f) {
    f.Field("limitLeft", &Tweezer::limitLeft);
    f.Field("limitRight", &Tweezer::limitRight);
    f.Field("limitUp", &Tweezer::limitUp);
    f.Field("limitDown", &Tweezer::limitDown);
    f.Field("head", &Tweezer::head);
    f.Field("bacteria", &Tweezer::bacteria);
    f.Field("tray", &Tweezer::tray);
    f.Field("canMove", &Tweezer::canMove);
}

void Tweezer::OnDrag(Engine::PointerEventData& e) {
    pointerWorld = e.worldPosition;
    MoveTweezer();
}

void Tweezer::MoveTweezer() {
    if (!canMove)
        return;
    Engine::Transform* t = GetTransform();
    // Only x and y follow the pointer; the tweezers keep their own depth.
    t->SetPosition({pointerWorld.x, pointerWorld.y, t->Position().z});
    if (Engine::Transform* tips = head.Get()) {
        // One move does either a catch or a drop, so a germ caught now can be dropped at the next
        // drag event at the earliest.
        if (canCatch)
            Catch(tips);
        else
            Drop(tips);
    }
    CheckLimit();
}

void Tweezer::Catch(Engine::Transform* tips) {
    for (auto it = bacteria.begin(); it != bacteria.end(); ++it) {
        Engine::Transform* germ = it->Get();
        // Distance is measured in x and y only, and the first germ in list order wins, not the
        // nearest. A germ at exactly 2.0 is out of reach.
        if (!germ || Engine::Vector2::Distance(germ->Position().XY(), tips->Position().XY()) >= CatchRadius)
            continue;
        if (SoundManager* sound = SoundManager::Instance())
            sound->PlaySfxGrab();
        germ->SetParent(tips, true);
        germ->SetPosition(tips->Position());
        // Erasing invalidates the iterator, so the method has to return without going on with the
        // loop.
        bacteria.erase(it);
        QFX::EventDispatcher::Instance().Dispatch<EventKey::OnCatchBacteria>();
        canCatch = false;
        return;
    }
}

void Tweezer::Drop(Engine::Transform* tips) {
    Tray* target = tray.Get();
    if (!target || Engine::Vector2::Distance(tips->Position().XY(),
                                             target->GetTransform()->Position().XY()) >= DropRadius)
        return;
    // The slot is fetched before OnDropBacteria goes out, because the tray raises its count on
    // that event. The first germ gets slot 0 and the tray then counts 1.
    Engine::Transform* slot = target->NextSlot();
    if (!slot) {
        // A tray without a free slot cannot take the germ; the tips keep it rather than lose it.
        Engine::Log::Error("Tweezer '" + gameObject->Name() + "': tray '" + target->GetGameObject()->Name() +
                           "' has no free slot for germ " + std::to_string(target->count + 1) +
                           " (movePos has " + std::to_string(target->movePos.size()) + ")");
        return;
    }
    if (tips->ChildCount() == 0) {
        canCatch = true; // the held germ is gone: the tips are empty again
        return;
    }
    Engine::Transform* germ = tips->GetChild(0);
    germ->SetPosition(slot->Position());
    germ->SetParent(slot, true);
    QFX::EventDispatcher::Instance().Dispatch<EventKey::OnDropBacteria>();
    canCatch = true;
}

void Tweezer::CheckLimit() {
    Engine::Transform* t = GetTransform();
    Engine::Vector3 p = t->Position();
    // Each marker bounds one side, and an unset marker leaves that side open. With the left marker
    // at x -3, a drag to -4 ends at -3.
    if (Engine::Transform* left = limitLeft.Get(); left && p.x <= left->Position().x)
        p.x = left->Position().x;
    if (Engine::Transform* right = limitRight.Get(); right && p.x >= right->Position().x)
        p.x = right->Position().x;
    if (Engine::Transform* up = limitUp.Get(); up && p.y >= up->Position().y)
        p.y = up->Position().y;
    if (Engine::Transform* down = limitDown.Get(); down && p.y <= down->Position().y)
        p.y = down->Position().y;
    t->SetPosition(p);
}
