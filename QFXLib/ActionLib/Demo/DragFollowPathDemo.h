#pragma once
// Demo of the path drag: the handle can be dragged along the path, the text shows the progress after
// every step, and the reset button puts the handle back at the start.

#include "Engine/Core/Object.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Transform.h"

namespace Engine {
class LineRenderer;
}
namespace Engine::UI {
class Text;
}

namespace QFX::ActionLib {

class DragFollowPath;

class DragFollowPathDemo : public Engine::Component {
public:
    Engine::Ref<DragFollowPath> dragFollowPath;
    Engine::Ref<Engine::UI::Text> progressText;
    Engine::Ref<Engine::Transform> resetButton; // its pointer table gets the click
    Engine::Ref<Engine::LineRenderer> pathLine; // optional: the path drawn under the handle
    static constexpr int PathLinePoints = 60;

    static void Describe(Engine::Fields<DragFollowPathDemo>& f);
    std::string_view TypeName() const override { return "DragFollowPathDemo"; }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void ShowProgress(float progress);
    void OnResetClick(Engine::PointerEventData& e);
};

} // namespace QFX::ActionLib
