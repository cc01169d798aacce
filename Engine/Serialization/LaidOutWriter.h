#pragma once
// A record's laid-out text (Json::DumpLaidOutTo's layout) written straight from the record: its
// booleans, integers, strings, lists and nested records without a JSON value built first; a field
// of any other type goes through its JSON value. The same bytes either way.

#include "Engine/Reflection/FieldTable.h"
#include "Engine/Reflection/StreamType.h"

#include <string>

namespace Engine::JsonRecord {

// Appends the value at `value`, of stream type `type`, `level` levels deep.
void WriteLaidOut(const StreamType& type, const void* value, std::string& out, int level,
                  const WriteContext& ctx);

} // namespace Engine::JsonRecord
