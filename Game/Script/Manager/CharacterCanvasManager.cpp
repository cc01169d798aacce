/*
 * Runs a group of characters to their target points and later puts them back. OnStart records the
 * home positions, GetChar shows the panel and starts one tween per character, and OnComplete stops
 * the tweens, restores the positions and hides the panel. The character, target and home lists are
 * matched by index, so their order must agree.
 */
#include "Game/Script/Manager/CharacterCanvasManager.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Statics.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Tween/Tween.h"

#include <random>

ENGINE_COMPONENT(CharacterCanvasManager, "CharacterCanvasManager");

namespace {
Engine::Ref<CharacterCanvasManager> instance;
// Registered during static initialisation, so a statics reset drops the reference and a manager
// created later can become the instance.
const bool resetRegistered = (Engine::Statics::OnReset([] { instance.Reset(); }), true);
} // namespace

CharacterCanvasManager* CharacterCanvasManager::Instance() {
    return instance.Get();
}

void CharacterCanvasManager::Describe(Engine::Fields<CharacterCanvasManager>& f) {
    f.Field("characterAnimationList", &CharacterCanvasManager::characterAnimationList);
    f.Field("movePosList", &CharacterCanvasManager::movePosList);
    f.Field("charPanel", &CharacterCanvasManager::charPanel);
}

void CharacterCanvasManager::OnCreate() {
    (void)resetRegistered;
    if (!instance)
        instance = this;
}

void CharacterCanvasManager::OnStart() {
    charStartPos.clear();
    for (auto& character : characterAnimationList) {
        CharacterAnimation* c = character.Get();
        // An empty slot still gets a placeholder position; skipping it would shift the home of
        // every character after it.
        charStartPos.push_back(c ? c->GetTransform()->Position() : Engine::Vector3{});
    }
}

void CharacterCanvasManager::OnDestroy() {
    KillRuns();
}

void CharacterCanvasManager::KillRuns() {
    for (auto& run : runs)
        run.Kill();
    runs.clear();
}

void CharacterCanvasManager::GetChar() {
    if (Engine::GameObject* panel = charPanel.Get())
        panel->SetActive(true);
    // Calling this again mid-run replaces the old tweens, so two never drive the same character.
    // Each new run starts from where the character stands.
    KillRuns();
    for (std::size_t i = 0; i < characterAnimationList.size(); ++i) {
        CharacterAnimation* c = characterAnimationList[i].Get();
        if (!c)
            continue;
        // A character beyond the end of the target list, or whose target is empty, is logged and
        // left where it is while the others run.
        Engine::Transform* target = i < movePosList.size() ? movePosList[i].Get() : nullptr;
        if (!target) {
            Engine::Log::Error("CharacterCanvasManager on '" + gameObject->Path() +
                               "': no target point for friend " + std::to_string(i));
            continue;
        }
        c->PlayMove();
        Engine::Transform* t = c->GetTransform();
        Engine::Ref<CharacterAnimation> friendRef(c);
        // Only x is tweened. The setter reads y and z afresh on each step, so a height change made
        // during the run is kept.
        runs.push_back(Engine::Tween::To([t] { return t->Position().x; },
                                         [t](float x) {
                                             Engine::Vector3 p = t->Position();
                                             t->SetPosition({x, p.y, p.z});
                                         },
                                         target->Position().x, RunSeconds)
                           .SetTarget(t, t->Life())
                           .OnComplete([friendRef] {
                               // Each arrival draws its own wait between 0.5 and 1.5 s, so the
                               // happy animations do not all start together. The character is held
                               // by reference and checked again after the wait, as it may be gone
                               // by then.
                               float wait = std::uniform_real_distribution<float>(HowlDelayMin, HowlDelayMax)(
                                   Engine::Runtime::Current().Random());
                               if (CharacterAnimation* arrived = friendRef.Get())
                                   Engine::Tween::DelayedCall(wait, [friendRef] {
                                       if (CharacterAnimation* c = friendRef.Get())
                                           c->PlayHappyAnim();
                                   }).SetTarget(arrived, arrived->Life());
                           }));
    }
}

void CharacterCanvasManager::OnComplete() {
    // A friend still running would keep moving after being put back.
    KillRuns();
    // Bounded by both lists: before OnStart has recorded any homes, nothing is moved.
    for (std::size_t i = 0; i < characterAnimationList.size() && i < charStartPos.size(); ++i)
        if (CharacterAnimation* c = characterAnimationList[i].Get())
            c->GetTransform()->SetPosition(charStartPos[i]);
    if (Engine::GameObject* panel = charPanel.Get())
        panel->SetActive(false);
}
