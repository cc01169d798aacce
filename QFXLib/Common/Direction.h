/*
 * Gives two enums fixed numeric values and a table of text names for the engine's reflection.
 */
#pragma once
// Directions and orientations shared by the layout and drag helpers.

#include "Engine/Reflection/EnumNames.h"

namespace QFX::Common {

enum class Direction { Up = 0, Down = 1, Left = 2, Right = 3 };
enum class Orientation { Horizontal = 0, Vertical = 1 };

} // namespace QFX::Common

// Nothing ties the table to the enum, so a new value needs an entry here as well.
template <> struct Engine::EnumNames<QFX::Common::Direction> {
    using D = QFX::Common::Direction;
    static constexpr Engine::EnumName<D> items[] = {
        {D::Up, "Up"}, {D::Down, "Down"}, {D::Left, "Left"}, {D::Right, "Right"}};
};
template <> struct Engine::EnumNames<QFX::Common::Orientation> {
    using O = QFX::Common::Orientation;
    static constexpr Engine::EnumName<O> items[] = {{O::Horizontal, "Horizontal"}, {O::Vertical, "Vertical"}};
};
