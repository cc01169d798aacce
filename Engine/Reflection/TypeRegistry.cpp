/*
 * Keeps one table of type descriptions, reachable by name or by C++ type. Register fills it,
 * normally during static initialisation, and the lookups hand out pointers into `types`, which
 * stay valid because entries are only ever appended to the deque. One mutex guards all three
 * containers.
 */
#include "Engine/Reflection/TypeRegistry.h"

#include "Engine/Core/Log.h"

namespace Engine {

TypeRegistry& TypeRegistry::Instance() {
    // Built on first use: registrations run from other files' static initialisers.
    static TypeRegistry registry;
    return registry;
}

bool TypeRegistry::Register(TypeInfo info) {
    std::lock_guard lock(mutex);
    if (info.name.empty()) {
        Log::Error("Type registration without a name ignored");
        return false;
    }
    if (byName.count(info.name)) {
        Log::Error("Type \"" + info.name + "\" is registered twice; the first registration is kept");
        return false;
    }
    // Entries of type void are exempt: several may exist under different names, and they can be
    // found only by name.
    if (info.type != std::type_index(typeid(void)) && byType.count(info.type)) {
        Log::Error("Type \"" + info.name + "\" is already registered as \"" + byType.at(info.type)->name +
                   "\"; the first registration is kept");
        return false;
    }
    if (!info.fields)
        info.fields = &EmptyFieldTable();
    types.push_back(std::move(info));
    // `info` has been moved from, so both maps are filled from the stored entry.
    const TypeInfo* stored = &types.back();
    byName.emplace(stored->name, stored);
    if (stored->type != std::type_index(typeid(void)))
        byType.emplace(stored->type, stored);
    return true;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    std::lock_guard lock(mutex);
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    std::lock_guard lock(mutex);
    auto it = byType.find(type);
    return it == byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::Types() const {
    std::lock_guard lock(mutex);
    std::vector<const TypeInfo*> out;
    out.reserve(byName.size());
    // The map's key order is what sorts the result.
    for (const auto& [name, info] : byName)
        out.push_back(info);
    return out;
}

} // namespace Engine
