/*
 * Maps names to ".json" files under the content folder, writes record text there, and reads assets
 * back through the asset loader.
 */
#include "DefaultAssets/GeneralLibrary/JsonTool.h"

#include "Engine/Storage/Paths.h"

std::string JsonTool::FilePath(std::string_view path) {
    return Engine::Paths::Join(Engine::Paths::ContentPath(), path) + ".json";
}

Engine::FileResult JsonTool::SaveJson(std::string_view path, std::string_view jsonString) {
    std::string file = FilePath(path);
    // For "a/b/c.json" the folder to create is "a/b". A slash at position 0 leaves only the root,
    // which needs no creating.
    std::size_t slash = file.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
        Engine::FileResult dir = Engine::Files::CreateDirectories(file.substr(0, slash), 0755);
        if (!dir)
            return dir;
    }
    return Engine::Files::WriteAtomically(file, jsonString);
}

std::string JsonTool::LoadJson(std::string_view path) {
    std::optional<std::string> text = Engine::Assets::LoadText(path);
    if (!text) {
        Engine::Log::Error("JSON asset not found: '" + std::string(path) + "' (" + FilePath(path) + ")");
        return {};
    }
    return std::move(*text);
}
