#pragma once
// The quick read of a record: its text's events fill its fields directly, with no JSON value built
// in between. It takes only what the general reader (parse, then FieldTable::Read) would read the
// same way without a word to say: known fields each given once, values of the field's own type,
// integers in range, null for a string, list or record (which keeps it). Anything else (an unknown
// or repeated key, a float, a value of another type, a field without a stream type, bad text) makes
// it give up, and the caller reads the text the general way, which also words any error.

#include "Engine/Reflection/StreamType.h"

#include <string_view>

namespace Engine::JsonRecord {

// Fills the record at `record`, of stream type `type` (a Record). False when it gave up; `record`
// may then be partly filled, so callers read into a copy.
bool QuickRead(std::string_view text, const StreamType& type, void* record);

} // namespace Engine::JsonRecord
