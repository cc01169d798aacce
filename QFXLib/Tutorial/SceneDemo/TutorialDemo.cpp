/*
 * Registers the demo component with its editable fields and, when it starts, turns the chosen hint
 * into a single call on the shared tutorial pointer. The target and the pointer must both exist by
 * then, or it logs an error and shows nothing.
 */
#include "QFXLib/Tutorial/SceneDemo/TutorialDemo.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"
#include "QFXLib/Tutorial/Scripts/TutorialManager.h"

ENGINE_COMPONENT(QFX::Tutorial::TutorialDemo, "TutorialDemo");

namespace QFX::Tutorial {

void TutorialDemo::Describe(Engine::Fields<TutorialDemo>& f) {
    f.Field("target", &TutorialDemo::target);
    f.Field("hint", &TutorialDemo::hint);
    f.Field("dragTo", &TutorialDemo::dragTo);
    f.Field("isRight", &TutorialDemo::isRight);
}

void TutorialDemo::OnStart() {
    Engine::Transform* t = target.Get();
    TutorialManager* pointer = TutorialManager::Instance();
    // When both are missing, the message names the target.
    if (!t || !pointer) {
        Engine::Log::Error(std::string("[TutorialDemo] ") +
                           (t ? "no tutorial pointer" : "target is not set") + ": no hint in this demo");
        return;
    }
    switch (hint) {
    case Hint::Point:
        // The position is read once here; Follow passes the transform itself instead.
        pointer->StartPointer(t->Position(), isRight);
        break;
    case Hint::Follow:
        pointer->StartPointer(t, isRight);
        break;
    case Hint::Drag:
        pointer->StartPointer(t->Position(), dragTo, isRight);
        break;
    }
}

} // namespace QFX::Tutorial
