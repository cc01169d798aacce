#pragma once
// Component types known by name, so content files can create them. A component registers once in
// its .cpp, which also declares its designer fields to the loader and the scene dump:
//
//     ENGINE_COMPONENT(Engine::UI::Image, "Image");

#include "Engine/Content/RefCodec.h"
#include "Engine/Reflection/Reflection.h"
#include "Engine/Scene/Component.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    static bool Register(std::string name, Factory factory);
    // A new component of that type, or null when the name is unknown.
    static std::unique_ptr<Component> Create(std::string_view name);
    static bool Known(std::string_view name);
};

} // namespace Engine

#define ENGINE_COMPONENT(Type, Name)                                                                         \
    ENGINE_REGISTER_TYPE(Type, Name);                                                                        \
    namespace {                                                                                              \
    [[maybe_unused]] const bool ENGINE_REGISTER_TYPE_CONCAT(engineComponentRegistered, __COUNTER__) =        \
        ::Engine::ComponentRegistry::Register(Name, [] {                                                     \
            return std::unique_ptr<::Engine::Component>(new Type());                                         \
        });                                                                                                  \
    }                                                                                                        \
    static_assert(true, "")
