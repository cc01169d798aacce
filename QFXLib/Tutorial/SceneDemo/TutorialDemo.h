#pragma once
// The tutorial pointer's demo screen: once the screen is up, a tap hint on the target (a fixed point,
// the target's moving position, or a drag from the target to `dragTo`), stopped when the target is
// clicked.

#include "Engine/Core/Object.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Reflection/EnumNames.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Transform.h"

namespace QFX::Tutorial {

class TutorialDemo : public Engine::Component {
public:
    enum class Hint { Point = 0, Follow = 1, Drag = 2 };

    Engine::Ref<Engine::Transform> target;
    Hint hint = Hint::Point;
    Engine::Vector3 dragTo;
    bool isRight = true;

    static void Describe(Engine::Fields<TutorialDemo>& f);
    std::string_view TypeName() const override { return "TutorialDemo"; }

protected:
    void OnStart() override;
};

} // namespace QFX::Tutorial

template <> struct Engine::EnumNames<QFX::Tutorial::TutorialDemo::Hint> {
    using H = QFX::Tutorial::TutorialDemo::Hint;
    static constexpr Engine::EnumName<H> items[] = {
        {H::Point, "Point"}, {H::Follow, "Follow"}, {H::Drag, "Drag"}};
};
