/*
 * Connects a path drag to its display: progress callbacks go into the text, and a click on the
 * reset button restarts the drag. The callbacks point at this component, so destruction takes them
 * off again, as the referenced objects may live on. An unset drag is an error that stops the
 * setup, while the text, line and button may be missing.
 */
#include "QFXLib/ActionLib/Demo/DragFollowPathDemo.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/UI/Text.h"
#include "QFXLib/ActionLib/CustomPath.h"
#include "QFXLib/ActionLib/DragFollowPath.h"
#include "QFXLib/Common/Master.h"

#include <sstream>

ENGINE_COMPONENT(QFX::ActionLib::DragFollowPathDemo, "DragFollowPathDemo");

namespace QFX::ActionLib {

void DragFollowPathDemo::Describe(Engine::Fields<DragFollowPathDemo>& f) {
    f.Field("dragFollowPath", &DragFollowPathDemo::dragFollowPath);
    f.Field("progressText", &DragFollowPathDemo::progressText);
    f.Field("resetButton", &DragFollowPathDemo::resetButton);
    f.Field("pathLine", &DragFollowPathDemo::pathLine);
}

void DragFollowPathDemo::OnStart() {
    DragFollowPath* drag = dragFollowPath.Get();
    if (!drag) {
        Engine::Log::Error("[DragFollowPathDemo] '" + gameObject->Path() + "': dragFollowPath is not set");
        return;
    }
    drag->OnProgress = Engine::MakeCallback(this, &DragFollowPathDemo::ShowProgress);
    drag->Init();
    if (Engine::LineRenderer* line = pathLine.Get(); line && drag->MovePath())
        line->SetPositions(drag->MovePath()->Sample(PathLinePoints));
    // Init resets the drag without raising OnProgress, so the first text has to be written here.
    ShowProgress(drag->Progress());
    if (Engine::Transform* button = resetButton.Get())
        Common::Master::AddEventTriggerListener(
            *button->GetGameObject()->GetOrAddComponent<Engine::EventTrigger>(),
            Engine::EventTriggerType::PointerClick,
            Engine::MakeCallback(this, &DragFollowPathDemo::OnResetClick));
}

void DragFollowPathDemo::OnDestroy() {
    // Cleared because the callback holds a pointer to this component and the drag may outlive it.
    if (DragFollowPath* drag = dragFollowPath.Get())
        drag->OnProgress = {};
    // Looks the trigger up without adding one, unlike OnStart: if it is gone there is nothing to
    // remove.
    if (Engine::Transform* button = resetButton.Get())
        if (auto* trigger = button->GetGameObject()->GetComponent<Engine::EventTrigger>())
            Common::Master::RemoveEventTriggerListener(
                *trigger, Engine::EventTriggerType::PointerClick,
                Engine::MakeCallback(this, &DragFollowPathDemo::OnResetClick));
}

void DragFollowPathDemo::ShowProgress(float progress) {
    if (Engine::UI::Text* text = progressText.Get()) {
        std::ostringstream s;
        // A third shows as 33.3333%, since the stream keeps six significant digits by default.
        s << "Progress: " << progress * 100 << "%";
        text->text = s.str();
    }
}

void DragFollowPathDemo::OnResetClick(Engine::PointerEventData&) {
    if (DragFollowPath* drag = dragFollowPath.Get()) {
        drag->Reset();
        ShowProgress(drag->Progress());
    }
}

} // namespace QFX::ActionLib
