#pragma once
// Registered type names ("Image", "CleanClassroomSession") and their field tables, so a loader can
// fill an object it knows only by name and a dump can write any registered object. Factories for
// components live a layer above and key on the same names.
//
// Register a type in its .cpp:   ENGINE_REGISTER_TYPE(CleanClassroomSession, "CleanClassroomSession");

#include "Engine/Reflection/Fields.h"

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace Engine {

struct TypeInfo {
    std::string name;
    const FieldTable* fields = nullptr;
    std::type_index type = typeid(void);
};

class TypeRegistry {
public:
    static TypeRegistry& Instance();

    // A second registration of a name or a C++ type is logged as an error and ignored (the first
    // stays), returning false.
    bool Register(TypeInfo info);
    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    // Every registered type, sorted by name.
    std::vector<const TypeInfo*> Types() const;

private:
    mutable std::mutex mutex;
    std::deque<TypeInfo> types; // stable addresses for the returned pointers
    std::map<std::string, const TypeInfo*, std::less<>> byName;
    std::map<std::type_index, const TypeInfo*> byType;
};

template <class T> TypeInfo MakeTypeInfo(std::string name) {
    return TypeInfo{std::move(name), &FieldsOf<T>(), std::type_index(typeid(T))};
}

} // namespace Engine

#define ENGINE_REGISTER_TYPE_CONCAT2(a, b) a##b
#define ENGINE_REGISTER_TYPE_CONCAT(a, b) ENGINE_REGISTER_TYPE_CONCAT2(a, b)
#define ENGINE_REGISTER_TYPE(Type, Name)                                                                     \
    namespace {                                                                                              \
    [[maybe_unused]] const bool ENGINE_REGISTER_TYPE_CONCAT(engineTypeRegistered, __COUNTER__) =             \
        ::Engine::TypeRegistry::Instance().Register(::Engine::MakeTypeInfo<Type>(Name));                     \
    }                                                                                                        \
    static_assert(true, "")
