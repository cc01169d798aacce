#pragma once
// The game's JSON helper: pretty record text for the save container and the house-ads replies, and
// authoring aids that write record files under the content folder (the running app never calls them).

#include "Engine/Content/Assets.h"
#include "Engine/Core/Log.h"
#include "QFXLib/Common/JsonTool.h"

#include <string>
#include <string_view>

class JsonTool {
public:
    static constexpr std::string_view INDENT_STRING = QFX::Common::JsonTool::INDENT_STRING;

    template <class T> using Result = QFX::Common::JsonTool::Result<T>;

    static std::string FormatJson(std::string_view str) { return QFX::Common::JsonTool::FormatJson(str); }

    // The record laid out one value per line: the text FormatJson makes of the compact record text,
    // written in one pass.
    template <class T> static std::string SerializeObject(const T& obj) {
        std::string text;
        SerializeObjectTo(obj, text);
        return text;
    }
    // Appends that text, for a caller that builds a larger buffer around it (the save container).
    template <class T> static void SerializeObjectTo(const T& obj, std::string& out) {
        Engine::JsonRecord::AppendLaidOut(obj, out);
    }

    template <class T> static Result<T> DeserializeObject(std::string_view st, std::string_view source = {}) {
        return QFX::Common::JsonTool::DeserializeObject<T>(st, source);
    }

    // The file for `path`: the content folder, "/", `path`, ".json"; the same place the asset named
    // `path` is loaded from.
    static std::string FilePath(std::string_view path);

    // Writes the text as UTF-8 without a byte-order mark, creating or replacing the file.
    static Engine::FileResult SaveJson(std::string_view path, std::string_view jsonString);
    template <class T> static Engine::FileResult SaveJson(std::string_view path, const T& json) {
        return SaveJson(path, SerializeObject(json));
    }
    static Engine::FileResult CreateJsonFile(std::string_view path, std::string_view jsonString) {
        return SaveJson(path, jsonString);
    }
    // Writes a default T only when the file does not exist yet.
    template <class T> static Engine::FileResult CreateJsonFile(std::string_view path) {
        if (Engine::Files::Exists(FilePath(path)))
            return {true, {}};
        return SaveJson(path, T{});
    }

    // The text of the asset; empty, with an error line, when there is none.
    static std::string LoadJson(std::string_view path);
    // The asset parsed into T; a default T when there is no such asset or it does not parse (then
    // the problem is logged with the file and field).
    template <class T> static T LoadJson(std::string_view path) {
        std::optional<std::string> text = Engine::Assets::LoadText(path);
        if (!text)
            return T{};
        Result<T> r = DeserializeObject<T>(*text, FilePath(path));
        if (!r)
            Engine::Log::Error(r.error);
        return std::move(r.value);
    }
};
