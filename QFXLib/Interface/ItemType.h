#pragma once
// Kind of a draggable item: ordinary objects go to their place, trash goes to the bin.

#include "Engine/Reflection/EnumNames.h"

enum class ItemType { Object = 0, Trash = 1 };

template <> struct Engine::EnumNames<ItemType> {
    static constexpr Engine::EnumName<ItemType> items[] = {{ItemType::Object, "Object"},
                                                           {ItemType::Trash, "Trash"}};
};
