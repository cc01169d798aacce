#pragma once
// Marks a point of a CustomPath with the one direction a drag along the stretch that begins there
// must have. A point without a mark (or marked None) keeps the direction of the stretch before it.

#include "Engine/Reflection/EnumNames.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"

#include <cstdint>

namespace QFX::ActionLib {

class PointDir : public Engine::Component {
public:
    enum class DirOption : std::int32_t { None = 0, Up = 1, Down = 2, Left = 3, Right = 4 };

    DirOption dir = DirOption::None;
    DirOption Dir() const { return dir; }

    static void Describe(Engine::Fields<PointDir>& f);
    std::string_view TypeName() const override { return "PointDir"; }
};

} // namespace QFX::ActionLib

template <> struct Engine::EnumNames<QFX::ActionLib::PointDir::DirOption> {
    using D = QFX::ActionLib::PointDir::DirOption;
    static constexpr Engine::EnumName<D> items[] = {
        {D::None, "None"}, {D::Up, "Up"}, {D::Down, "Down"}, {D::Left, "Left"}, {D::Right, "Right"}};
};
