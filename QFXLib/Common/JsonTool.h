#pragma once
// Pretty JSON for records: the compact record text of Engine::JsonRecord laid out one value per line
// with four-space indents, and parsing back into a record. The file operations write into the
// content folder and are authoring aids; the running app does not call them.

#include "Engine/Serialization/JsonRecord.h"
#include "Engine/Storage/Files.h"

#include <string>
#include <string_view>

namespace QFX::Common {

class JsonTool {
public:
    static constexpr std::string_view INDENT_STRING = "    ";

    // A parsed record, or what was wrong with the text (with the field paths of bad values).
    template <class T> struct Result {
        bool ok = false;
        T value{};
        std::string error;
        explicit operator bool() const { return ok; }
    };

    // Line breaks after { [ and , and before } ], a space after :, all outside strings.
    static std::string FormatJson(std::string_view str);

    template <class T> static std::string SerializeObject(const T& obj) {
        return FormatJson(Engine::JsonRecord::ToJson(obj));
    }

    // `source` names the text in error messages (a file or URL).
    template <class T> static Result<T> DeserializeObject(std::string_view st, std::string_view source = {}) {
        Result<T> r;
        Engine::JsonRecord::Result parsed = Engine::JsonRecord::FromJson(st, r.value, source);
        r.ok = parsed.ok;
        r.error = parsed.error;
        if (!r.ok)
            r.value = T{};
        return r;
    }

    // The file is the content folder followed directly by `path` and ".json" (callers start `path`
    // with a separator). Created or replaced whole.
    static Engine::FileResult SaveJson(std::string_view path, std::string_view jsonString);
    static Engine::FileResult CreateJsonFile(std::string_view path, std::string_view jsonString);
    static std::string FilePath(std::string_view path);
};

} // namespace QFX::Common
