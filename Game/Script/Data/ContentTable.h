#pragma once
// Loads a content table: "<name>.json" read into a new T through its designer fields, with the
// sprites, sounds and templates it names loaded by asset name. Null, with every problem logged (file
// and field path), when the table is missing or any of its fields is bad.

#include "Engine/Content/Assets.h"
#include "Engine/Reflection/Fields.h"

#include <memory>
#include <string_view>

namespace ContentTable {

bool Read(std::string_view name, void* object, const Engine::FieldTable& fields);

template <class T> std::shared_ptr<T> Load(std::string_view name) {
    auto table = std::make_shared<T>();
    if (!Read(name, table.get(), Engine::FieldsOf<T>()))
        return nullptr;
    return table;
}

} // namespace ContentTable
