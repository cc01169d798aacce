#pragma once
// A record read back from exactly the text WriteLaidOut writes for it, without the JSON reader:
// every field in declaration order, each line broken and indented as written, integers in their
// shortest decimal form, strings with only the writer's short escapes. A save reads back its own
// text far more often than anything else, and the JSON reader takes a laid-out text a byte at a time.
//
// Any other text (another layout, a missing, extra or reordered key, a \u escape, a float, a field
// without a stream type...) is refused, and the caller reads it the general way, which also words
// any error. What this accepts, WriteLaidOut writes again byte for byte, and the general reader reads
// to the same record.

#include "Engine/Reflection/StreamType.h"

#include <string_view>

namespace Engine::JsonRecord {

// Fills the record at `record`, of stream type `type` (a Record), when `text` is exactly its laid-out
// text. False otherwise; `record` may then be partly filled, so callers read into a fresh record.
bool ReadLaidOut(std::string_view text, const StreamType& type, void* record);

} // namespace Engine::JsonRecord
