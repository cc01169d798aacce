/*
 * Turns a finished read or a failed parse into the Result callers get; a non-empty source is put
 * before the parse error as "source: error".
 */
#include "Engine/Serialization/JsonRecord.h"

namespace Engine::JsonRecord {

Result Finish(const ReadContext& ctx) {
    Result r;
    r.ok = !ctx.HasErrors();
    r.error = ctx.ErrorText();
    return r;
}

Result ParseFailed(const JsonParseResult& parsed, std::string_view source) {
    Result r;
    r.error = source.empty() ? parsed.error : std::string(source) + ": " + parsed.error;
    return r;
}

} // namespace Engine::JsonRecord
