/*
 * Lays out compact JSON text in one pass and writes JSON files below the content folder. The
 * formatter tracks only the nesting level and whether it is inside a string; it does not validate.
 * Both save calls go through FilePath and WriteFile, and hand failures back as the file result.
 */
#include "QFXLib/Common/JsonTool.h"

#include "Engine/Storage/Paths.h"

#include <cstddef>

namespace QFX::Common {

namespace {
void NewLine(std::string& out, int level) {
    out.push_back('\n');
    for (int i = 0; i < level; ++i)
        out.append(JsonTool::INDENT_STRING);
}

// Creates the parent folders first; if that fails, its result is returned and nothing is written.
// A slash at position 0 means the root, which needs no creating.
Engine::FileResult WriteFile(const std::string& path, std::string_view text) {
    std::size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
        Engine::FileResult dir = Engine::Files::CreateDirectories(path.substr(0, slash), 0755);
        if (!dir)
            return dir;
    }
    return Engine::Files::WriteAtomically(path, text);
}
} // namespace

// Whitespace in the input is copied as it stands, so the text should be compact. For example,
// {"a":[1,2]} puts "a" at level 1, the numbers at level 2, and returns to level 0 for the last
// brace.
std::string JsonTool::FormatJson(std::string_view str) {
    std::string out;
    out.reserve(str.size() + str.size() / 2);
    int level = 0;
    bool inString = false;
    for (std::size_t i = 0; i < str.size(); ++i) {
        char c = str[i];
        switch (c) {
        case '"': {
            out.push_back(c);
            // A quote is escaped only after an odd run of backslashes: \" stays inside the string,
            // while in \\" the backslashes pair up and the quote ends it.
            std::size_t backslashes = 0;
            while (backslashes < i && str[i - 1 - backslashes] == '\\')
                ++backslashes;
            if (backslashes % 2 == 0)
                inString = !inString;
            break;
        }
        case '{':
        case '[':
            out.push_back(c);
            if (!inString)
                NewLine(out, ++level);
            break;
        case '}':
        case ']':
            if (!inString)
                NewLine(out, --level);
            out.push_back(c);
            break;
        case ',':
            out.push_back(c);
            if (!inString)
                NewLine(out, level);
            break;
        case ':':
            out.push_back(c);
            if (!inString)
                out.push_back(' ');
            break;
        default:
            out.push_back(c);
            break;
        }
    }
    return out;
}

std::string JsonTool::FilePath(std::string_view path) {
    return Engine::Paths::ContentPath() + std::string(path) + ".json";
}

Engine::FileResult JsonTool::SaveJson(std::string_view path, std::string_view jsonString) {
    return WriteFile(FilePath(path), jsonString);
}

Engine::FileResult JsonTool::CreateJsonFile(std::string_view path, std::string_view jsonString) {
    // Existing or not, the file ends up holding exactly this text.
    return SaveJson(path, jsonString);
}

} // namespace QFX::Common
