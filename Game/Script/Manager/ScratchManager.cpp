/*
 * Prepares one image at a time for wiping and decides when it counts as finished. InitScratchErase
 * or InitScratchRestore points the card at the image, then a delayed routine completes the set-up
 * and attaches OnScratch to the progress meter. OnScratch records progress in lastProgress, and
 * DisableSwipe compares that with the threshold when the cloth is dropped, then dispatches
 * OnCompleteScratch. Each set-up first cancels the delayed step and the listener of the previous
 * one, so two surfaces do not mix.
 */
#include "Game/Script/Manager/ScratchManager.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Statics.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/UI/Image.h"
#include "QFXLib/Common/DelayCallMaster.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"

#include <vector>

ENGINE_COMPONENT(ScratchManager, "ScratchManager");

namespace {
Engine::Ref<ScratchManager> instance;
const bool resetRegistered = (Engine::Statics::OnReset([] { instance.Reset(); }), true);
} // namespace

ScratchManager* ScratchManager::Instance() {
    return instance.Get();
}

void ScratchManager::Describe(Engine::Fields<ScratchManager>& f) {
    f.Field("scratchManager", &ScratchManager::scratchManager);
    f.Field("progressScratch", &ScratchManager::progressScratch);
    f.Field("isOffset", &ScratchManager::isOffset);
    f.Field("offset", &ScratchManager::offset);
}

void ScratchManager::OnCreate() {
    (void)resetRegistered;
    if (!instance)
        instance = this;
}

void ScratchManager::OnStart() {
    Engine::Scratch::ScratchCardManager* manager = scratchManager.Get();
    if (!manager) {
        Engine::Log::Error("ScratchManager '" + gameObject->Name() + "': scratchManager is not set");
        return;
    }
    // The meter is looked up once, under the card manager's object. Without it the surface can
    // still be wiped, but no progress is recorded.
    eraseProgress =
        manager->GetGameObject()->GetComponentInChildren<Engine::Scratch::ScratchProgressMeter>(true);
    if (!eraseProgress)
        Engine::Log::Error("ScratchManager '" + gameObject->Name() + "': no ScratchProgressMeter under '" +
                           manager->GetGameObject()->Name() + "'");
    // Input stays off until a cloth is picked up or a colour is chosen.
    Card()->SetInputEnabled(false);
}

Engine::Scratch::ScratchCard* ScratchManager::Card() {
    Engine::Scratch::ScratchCardManager* manager = scratchManager.Get();
    // Also refreshes the public scratchCard field, which is therefore as current as the last call
    // to Card().
    scratchCard = manager ? &manager->Card() : nullptr;
    return scratchCard;
}

// Listeners follow the enabled state, so a disabled manager does not react to the cloth. Each one
// added here has its match in OnDisable.
void ScratchManager::OnEnable() {
    auto& events = QFX::EventDispatcher::Instance();
    events.RegisterListener<EventKey::PickUpCloth>(Engine::MakeCallback(this, &ScratchManager::EnableSwipe));
    events.RegisterListener<EventKey::DropCloth>(Engine::MakeCallback(this, &ScratchManager::DisableSwipe));
    events.RegisterListener<EventKey::OnReturnIngame>(
        Engine::MakeCallback(this, &ScratchManager::OnReturnIngame));
}

void ScratchManager::OnDisable() {
    auto& events = QFX::EventDispatcher::Instance();
    events.RemoveListener<EventKey::PickUpCloth>(Engine::MakeCallback(this, &ScratchManager::EnableSwipe));
    events.RemoveListener<EventKey::DropCloth>(Engine::MakeCallback(this, &ScratchManager::DisableSwipe));
    events.RemoveListener<EventKey::OnReturnIngame>(
        Engine::MakeCallback(this, &ScratchManager::OnReturnIngame));
}

void ScratchManager::OnDestroy() {
    DetachProgress();
    // Destroying a later manager must not clear the instance held by the first.
    if (instance.Get() == this)
        instance.Reset();
}

// Returns false when the card manager or image is missing or the card set-up fails; the callers
// then stop before touching the card.
bool ScratchManager::Retarget(Engine::UI::Image* image) {
    Engine::Scratch::ScratchCardManager* manager = scratchManager.Get();
    if (!manager || !image) {
        Engine::Log::Error("ScratchManager '" + gameObject->Name() + "': cannot set up a surface: " +
                           (manager ? "no image given" : "the scratch-card manager is not set or is gone"));
        return false;
    }
    manager->SetSurfaceSprite(image->sprite);
    manager->SetCardObject(image->GetGameObject());
    manager->GetGameObject()->SetActive(true);
    manager->RebuildMaterial();
    // Setting up sizes the mask on the image and so also initialises the card.
    return manager->SetupScratchCard();
}

// Without this, the delayed step of the previous surface would still run, changing the old image
// and attaching the listener during the new set-up.
void ScratchManager::CancelPending() {
    if (pending)
        StopRoutine(pending);
    pending = {};
}

// Does not check for an existing listener; both set-ups detach before they schedule this, which
// keeps OnScratch from being added twice.
void ScratchManager::AttachProgress() {
    if (Engine::Scratch::ScratchProgressMeter* meter = eraseProgress.Get())
        meter->AddListener(Engine::MakeCallback(this, &ScratchManager::OnScratch));
}

void ScratchManager::DetachProgress() {
    if (Engine::Scratch::ScratchProgressMeter* meter = eraseProgress.Get())
        meter->RemoveListener(Engine::MakeCallback(this, &ScratchManager::OnScratch));
}

// Erase progress counts up from 0 (nothing wiped) towards 1. The listener is attached after the
// delay, so mask changes made during set-up do not reach OnScratch.
void ScratchManager::InitScratchErase(Engine::UI::Image* image) {
    CancelPending();
    DetachProgress();
    completed = false;
    canScratch = true;
    if (!Retarget(image))
        return;
    Card()->SetMode(Engine::Scratch::ScratchMode::Erase);
    scratchMode = ScratchMode::Erase;
    Card()->SetOffsetEnabled(isOffset);
    Card()->SetOffset(offset);
    lastProgress = 0;
    if (Engine::Scratch::ScratchProgressMeter* meter = eraseProgress.Get())
        meter->ResetProgress();
    Card()->ClearInstantly();
    // The image may be destroyed during the delay, so the step holds a reference it can test
    // instead of a raw pointer.
    Engine::Ref<Engine::UI::Image> target = image;
    pending = StartRoutine(QFX::Common::DelayCallMaster::WaitAndDoIE(
        EraseSetupDelay,
        [this, target] {
            // The routine is at its end, so the handle is dropped and a later CancelPending has
            // nothing to stop.
            pending = {};
            if (Engine::UI::Image* i = target.Get())
                i->color.a = 1;
            AttachProgress();
        },
        true));
}

// Restore progress is the fraction still left, so it counts down from 1 towards 0, opposite to
// erase.
void ScratchManager::InitScratchRestore(Engine::UI::Image* image) {
    CancelPending();
    DetachProgress();
    completed = false;
    canScratch = true;
    if (image)
        image->color.a = 0;
    if (!Retarget(image))
        return;
    lastProgress = 1;
    if (Engine::Scratch::ScratchProgressMeter* meter = eraseProgress.Get())
        meter->ResetProgress();
    scratchMode = ScratchMode::Restore;
    Card()->SetOffsetEnabled(isOffset);
    Card()->SetOffset(offset);
    Engine::Ref<Engine::UI::Image> target = image;
    pending = StartRoutine(QFX::Common::DelayCallMaster::WaitAndDoIE(
        RestoreSetupDelay,
        [this, target] {
            pending = {};
            // Attached before the fill, which does no harm to the record: a report of 1 is not
            // below lastProgress, so it stays at 1.
            AttachProgress();
            // The card manager may have gone during the delay, so the card is checked again.
            if (Card()) {
                Card()->FillInstantly();
                Card()->SetMode(Engine::Scratch::ScratchMode::Restore);
            }
            if (Engine::UI::Image* i = target.Get()) {
                i->color.a = 1;
                i->GetGameObject()->SetActive(true);
            }
        },
        true));
}

void ScratchManager::EnableSwipe() {
    if (Card())
        Card()->SetInputEnabled(true);
}

// Dropping the cloth is the moment completion is judged; reaching the threshold while still wiping
// triggers nothing.
void ScratchManager::DisableSwipe() {
    if (!Card())
        return;
    Card()->SetInputEnabled(false);
    // A surface completes once; further lifts of the finger before the next set-up only stop input.
    if (completed)
        return;
    const bool restore = Card()->Mode() == Engine::Scratch::ScratchMode::Restore;
    // Both limits are inclusive: a restore surface with 0.2 left completes and one with 0.21 does
    // not; an erase surface completes at 0.8.
    if (restore && lastProgress <= RestoreComplete) {
        // Detached first, so the jump to the finished mask is not reported as wiping. Restore
        // starts filled and ends clear; erase starts clear and ends filled.
        DetachProgress();
        Card()->ClearInstantly();
    } else if (!restore && lastProgress >= EraseComplete) {
        DetachProgress();
        Card()->FillInstantly();
    } else {
        return;
    }
    // Set before the dispatch: if a listener sets up the next surface at once, the false written
    // by that set-up is not overwritten.
    completed = true;
    QFX::EventDispatcher::Instance().Dispatch<EventKey::OnCompleteScratch>();
}

// Progress moves one way, and just in steps larger than progressScratch. With 0.01 and an erase
// record of 0.50, a report of 0.505 is ignored and 0.52 is stored. The record can therefore trail
// the meter by up to one step when DisableSwipe reads it.
void ScratchManager::OnScratch(float progress) {
    if (!canScratch)
        return;
    if (scratchMode == ScratchMode::Restore) {
        if (progress < lastProgress - progressScratch)
            lastProgress = progress;
    } else if (progress > lastProgress + progressScratch) {
        lastProgress = progress;
    }
}

void ScratchManager::ChangeBrushSize(float x, float y) {
    if (Engine::Scratch::ScratchCardManager* manager = scratchManager.Get())
        manager->Card().SetBrushScale({x, y});
}

// Stored here and passed to the card by the next set-up; the current surface keeps its offset.
void ScratchManager::SetOffset(Engine::Vector3 value) {
    offset = value;
    isOffset = true;
}

void ScratchManager::ResetOffset() {
    isOffset = false;
    offset = {};
}

// Resets the recorded fraction to the start value of the card's mode. The meter, the mask and the
// completed flag stay as they are.
void ScratchManager::ResetProgress() {
    if (Card())
        lastProgress = Card()->Mode() == Engine::Scratch::ScratchMode::Restore ? 1.0f : 0.0f;
}

void ScratchManager::OnChooseColor() {
    canScratch = true;
    if (Card())
        Card()->SetInputEnabled(true);
}

void ScratchManager::DeleteScratch() {
    DetachProgress();
    // The handle is not kept in pending, so a set-up started within the 0.2 s does not cancel this
    // deletion.
    StartRoutine(QFX::Common::DelayCallMaster::WaitAndDoIE(
        DeleteDelay,
        [this] {
            // Children are collected before any is destroyed, so the index loop does not run over
            // a list that is changing.
            std::vector<Engine::GameObject*> children;
            Engine::Transform* t = GetTransform();
            for (int i = 0; i < t->ChildCount(); ++i)
                children.push_back(t->GetChild(i)->GetGameObject());
            for (Engine::GameObject* child : children)
                Engine::GameObject::Destroy(child);
        },
        true));
}

// Turns input off without judging completion, unlike DisableSwipe.
void ScratchManager::OnReturnIngame() {
    if (Card())
        Card()->SetInputEnabled(false);
}
