#pragma once
// Names of an enum's values, declared once next to the enum:
//
//     template <> struct Engine::EnumNames<ItemType> {
//         static constexpr Engine::EnumName<ItemType> items[] = {{ItemType::Object, "Object"},
//                                                                {ItemType::Trash, "Trash"}};
//     };
//
// Readers accept a name or a number; writers use the number unless asked for names.

#include <optional>
#include <string_view>

namespace Engine {

template <class E> struct EnumName {
    E value;
    std::string_view name;
};

template <class E> struct EnumNames {}; // no names declared: numbers only

template <class E>
concept NamedEnum = requires {
    { EnumNames<E>::items[0].name } -> std::convertible_to<std::string_view>;
};

template <class E> std::optional<E> EnumFromName(std::string_view name) {
    if constexpr (NamedEnum<E>) {
        for (const auto& item : EnumNames<E>::items)
            if (item.name == name)
                return item.value;
    }
    return std::nullopt;
}

// Empty when the value has no declared name.
template <class E> std::string_view EnumToName(E value) {
    if constexpr (NamedEnum<E>) {
        for (const auto& item : EnumNames<E>::items)
            if (item.value == value)
                return item.name;
    }
    return {};
}

} // namespace Engine
