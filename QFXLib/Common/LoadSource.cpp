/*
 * Counts entries directly inside a folder under the content path, without descending into
 * subfolders, by matching their names.
 */
#include "QFXLib/Common/LoadSource.h"

#include "Engine/Core/Log.h"
#include "Engine/Storage/Paths.h"

#include <filesystem>
#include <system_error>

namespace QFX::Common {

int LoadSource::NumberItem(std::string_view path) {
    // Passing ".meta" makes the second name test repeat the first, so every .meta name counts.
    return NumberItem(path, ".meta");
}

int LoadSource::NumberItem(std::string_view path, std::string_view containtedSt) {
    const std::string folder = Engine::Paths::Join(Engine::Paths::ContentPath(), path);
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    // A folder that cannot be opened is logged and counts as 0, the same answer as an empty one.
    if (ec) {
        Engine::Log::Error("[LoadSource] NumberItem: cannot list '" + folder + "': " + ec.message());
        return 0;
    }
    int count = 0;
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        // Both texts must occur in the name: with ".png", "a.png.meta" counts but "a.png" does
        // not.
        if (name.find(".meta") != std::string::npos && name.find(containtedSt) != std::string::npos)
            ++count;
    }
    return count;
}

} // namespace QFX::Common
