#pragma once
// The value types nlohmann-json's reader hands its event handlers, named once for every handler of
// ours (the JSON value's builder, a record's quick read). For source files only: it brings in
// nlohmann/json, which public headers keep out.

#include <nlohmann/json.hpp>

namespace Engine {

struct SaxEventTypes {
    using number_integer_t = nlohmann::json::number_integer_t;
    using number_unsigned_t = nlohmann::json::number_unsigned_t;
    using number_float_t = nlohmann::json::number_float_t;
    using string_t = nlohmann::json::string_t;
    using binary_t = nlohmann::json::binary_t;
};

} // namespace Engine
