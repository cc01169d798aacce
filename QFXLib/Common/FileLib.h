#pragma once
// Downloads and files of the house-ads cache, under the app's persistent data folder. A short path
// is a plain file name there; the cache's names are fixed by the app, never taken from a server.
//
// Downloads run as routines on a runner component and answer on the main thread. They go over the
// engine's web requests (TLS verified, with the ads CA of the settings), are capped in size and
// time, and a video is written to a temporary file and renamed only when it came whole.

#include "Engine/Render/Sprite.h"
#include "Engine/Runtime/Routine.h"
#include "Engine/Scene/Component.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace QFX::Common {

class FileLib {
public:
    static constexpr std::size_t MaxTextBytes = 1024 * 1024;
    static constexpr std::size_t MaxImageBytes = 8 * 1024 * 1024;
    static constexpr std::size_t MaxVideoBytes = 32 * 1024 * 1024;
    static constexpr double TextTimeoutSeconds = 30;
    static constexpr double FileTimeoutSeconds = 120;
    // The settings key naming the CA bundle the ads servers' certificates are checked with.
    static constexpr const char* CaFileKey = "ads_ca_file";

    using TextDone = std::function<void(bool success, const std::string& text)>;
    using SpriteDone = std::function<void(bool success, std::shared_ptr<Engine::Sprite> sprite)>;
    using PathDone = std::function<void(bool success, const std::string& fullPath)>;
    using Progress = std::function<void(float fraction)>;

    // GET of text. On failure writes "Error: " + the engine's text (the URL without its query) and
    // answers (false, "").
    static Engine::RoutineHandle DownloadText(Engine::Component* runner, const std::string& url,
                                              TextDone onComplete, Progress onProgress = {});
    // GET of a PNG or JPEG image made into a sprite with its pivot at the bottom-left corner; bytes
    // that do not decode count as a failure.
    static Engine::RoutineHandle DownloadTexture(Engine::Component* runner, const std::string& imageURL,
                                                 SpriteDone onComplete, Progress onProgress = {});
    // GET of a video into the cache file `shortPath` (replacing it only when the answer came whole
    // and looks like a video container); answers its full path.
    static Engine::RoutineHandle DownloadAndSaveVideo(Engine::Component* runner, const std::string& videoURL,
                                                      const std::string& shortPath, PathDone onComplete,
                                                      Progress onProgress = {});

    static std::string ConvertShortPathToFullPath(const std::string& shortPath);
    // Whole file, written through a temporary file. False (with a log line) on failure.
    static bool SaveFileOnDisk(const std::string& shortPath, const std::string& bytes);
    // All bytes (at most MaxVideoBytes), or nullopt when missing or unreadable.
    static std::optional<std::string> LoadFileOnDisk(const std::string& shortPath);
    static bool CheckFileOnDisk(const std::string& shortPath);
    // The destination must not exist; it is written whole or not at all.
    static bool CopyFile(const std::string& sourceShortPath, const std::string& desShortPath);
    static void DeleteFile(const std::string& shortPath);
    // The sprite's pixels as a PNG file; empty when the sprite has no pixels.
    static std::string ConvertSpriteToBytes(const Engine::Sprite& sprite);
    // A sprite of the whole image, pivot (0, 0); null when the bytes do not decode.
    static std::shared_ptr<Engine::Sprite> ConvertBytesToSprite(const std::string& bytes,
                                                                const std::string& name);
    // Whether the bytes start like an MP4/MOV container (an "ftyp" box first).
    static bool LooksLikeVideo(const std::string& fullPath);
};

} // namespace QFX::Common
