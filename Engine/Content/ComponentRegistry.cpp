/*
 * Keeps a process-wide table from component type name to factory, filled by Register and read by
 * Create and Known.
 */
#include "Engine/Content/ComponentRegistry.h"

#include "Engine/Core/Log.h"

#include <map>

namespace Engine {
namespace {
// A function-local static, built on first use, so constants that call Register during static
// initialization find the map ready whatever the file order.
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Factories() {
    static std::map<std::string, ComponentRegistry::Factory, std::less<>> factories;
    return factories;
}
} // namespace

bool ComponentRegistry::Register(std::string name, Factory factory) {
    auto [it, inserted] = Factories().emplace(std::move(name), std::move(factory));
    if (!inserted)
        Log::Error("Component type '" + it->first + "' is registered twice; the first registration stays");
    return inserted;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
    auto it = Factories().find(name);
    return it == Factories().end() ? nullptr : it->second();
}

bool ComponentRegistry::Known(std::string_view name) {
    return Factories().find(name) != Factories().end();
}

} // namespace Engine
