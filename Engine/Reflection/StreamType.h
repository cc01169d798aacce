#pragma once
// How a field's value is filled straight from the reader's events, for the quick read of a record
// (JsonRecord::FromJson), and read back for writing a record's laid-out text without a JSON value
// (JsonRecord::WriteLaidOut): booleans, integers, strings, lists of those and nested records. A type
// without a stream type (floats, enums, the math types, references...) is read only through the
// JSON value, as before; the quick read of a record that holds one then leaves it to that path.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Engine {

class FieldTable;

struct StreamType {
    enum class Kind { Bool, Signed, Unsigned, String, List, Record };
    Kind kind = Kind::Bool;
    std::int64_t min = 0, max = 0; // Signed: the field's range
    std::uint64_t unsignedMax = 0; // Unsigned
    void (*setBool)(void* field, bool value) = nullptr;
    void (*setSigned)(void* field, std::int64_t value) = nullptr;
    void (*setUnsigned)(void* field, std::uint64_t value) = nullptr;
    void (*setString)(void* field, std::string&& value) = nullptr;
    // The same values read back, for writing a record's text straight from it.
    bool (*getBool)(const void* field) = nullptr;
    std::int64_t (*getSigned)(const void* field) = nullptr;
    std::uint64_t (*getUnsigned)(const void* field) = nullptr;
    const std::string& (*getString)(const void* field) = nullptr;
    std::size_t (*size)(const void* list) = nullptr;
    const void* (*at)(const void* list, std::size_t index) = nullptr;
    // List: emptied when its array starts; each item is appended default-made, then filled.
    void (*clear)(void* list) = nullptr;
    void* (*append)(void* list) = nullptr;
    const StreamType* item = nullptr;
    // Record: its described fields.
    const FieldTable& (*fields)() = nullptr;
};

} // namespace Engine
