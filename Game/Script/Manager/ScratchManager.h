#pragma once
// The scene's controller of the scratch surface. It sets a UI image up as a surface to erase (dirt
// that wiping removes) or to restore (a picture that wiping brings back), switches the card's input on
// while the finger is on a wiping tool, records the wiped fraction in steps larger than
// progressScratch, and raises OnCompleteScratch when the finger leaves the tool with enough wiped
// (80 % erased, or restored down to 20 % left). One manager serves every surface of a session in turn.

#include "Engine/Core/Object.h"
#include "Engine/Reflection/EnumNames.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Runtime/Routine.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scratch/ScratchCardManager.h"
#include "Engine/Scratch/ScratchProgressMeter.h"

namespace Engine::UI {
class Image;
}

class ScratchManager : public Engine::Component {
public:
    enum class ScratchMode { Erase = 0, Restore = 1 };

    static constexpr float EraseComplete = 0.8f;   // erased fraction that completes an erase surface
    static constexpr float RestoreComplete = 0.2f; // fraction left that completes a restore surface
    static constexpr float EraseSetupDelay = 0.06f;
    static constexpr float RestoreSetupDelay = 0.1f;
    static constexpr float DeleteDelay = 0.2f;

    // The first ScratchManager created; a later one neither replaces nor destroys it.
    static ScratchManager* Instance();

    Engine::Ref<Engine::Scratch::ScratchCardManager> scratchManager;
    Engine::Ref<Engine::Scratch::ScratchProgressMeter> eraseProgress; // found when the object starts
    Engine::Scratch::ScratchCard* scratchCard = nullptr;              // the manager's card (see Card())
    ScratchMode scratchMode = ScratchMode::Erase;
    float progressScratch = 0.01f;
    float lastProgress = 0;
    bool canScratch = false;
    bool isOffset = false;
    Engine::Vector3 offset;

    static void Describe(Engine::Fields<ScratchManager>& f);

    void InitScratchErase(Engine::UI::Image* image);
    void InitScratchRestore(Engine::UI::Image* image);
    void EnableSwipe();
    void DisableSwipe();
    void OnScratch(float progress);
    void ChangeBrushSize(float x, float y);
    void SetOffset(Engine::Vector3 value);
    void ResetOffset();
    void ResetProgress();
    void OnChooseColor();
    void DeleteScratch();
    void ResetScratch() {}
    void OnReturnIngame();

    std::string_view TypeName() const override { return "ScratchManager"; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The manager's card, read again each time: the manager may have been destroyed (DeleteScratch).
    Engine::Scratch::ScratchCard* Card();
    bool Retarget(Engine::UI::Image* image);
    void AttachProgress();
    void DetachProgress();
    void CancelPending();

    Engine::RoutineHandle pending;
    bool completed = false; // OnCompleteScratch was raised for the current surface
};

template <> struct Engine::EnumNames<ScratchManager::ScratchMode> {
    static constexpr Engine::EnumName<ScratchManager::ScratchMode> items[] = {
        {ScratchManager::ScratchMode::Erase, "Erase"}, {ScratchManager::ScratchMode::Restore, "Restore"}};
};
