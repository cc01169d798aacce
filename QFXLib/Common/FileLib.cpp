/*
 * Downloads text, images and videos in coroutines, and reads, writes and converts files under the
 * persistent data folder. A download runs as a routine on the runner component, which prepares the
 * request, awaits it frame by frame and then reports success or failure through onComplete. Videos
 * reach the disk through a temporary file, while text and images stay in memory. Sprites become
 * PNG bytes through a small encoder here and come back through the engine's decoder.
 */
#include "QFXLib/Common/FileLib.h"

#include "Engine/Core/Log.h"
#include "Engine/Render/SpriteBytes.h"
#include "Engine/Storage/Files.h"
#include "Engine/Storage/Paths.h"
#include "Engine/Storage/SettingsStore.h"
#include "Engine/Web/WebRequest.h"
#include "Engine/Web/WebUrl.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace QFX::Common {

namespace {

using Engine::Web::WebRequest;

// The limits have to be in place before Await sends the request. The CA file is set only if the
// settings name one.
std::shared_ptr<WebRequest> Prepared(std::shared_ptr<WebRequest> r, double timeout, std::size_t maxBytes) {
    r->SetTimeout(timeout);
    r->SetMaxBytes(maxBytes);
    const std::string ca = Engine::SettingsStore::Instance().GetString(FileLib::CaFileKey);
    if (!ca.empty())
        r->SetCaFile(ca);
    return r;
}

void LogFailure(const std::string& url, const Engine::Web::WebResponse& answer) {
    Engine::Log::Error("Error: " + answer.error + " (" + Engine::Web::RedactedUrl(url) + ")");
}

// Runs the request, reporting progress every frame until it has answered.
Engine::Routine Await(std::shared_ptr<WebRequest> r, FileLib::Progress onProgress) {
    r->Send();
    // Progress is reported only while the request is unfinished, so the end is marked by
    // onComplete and not by a last progress value.
    while (!r->IsDone()) {
        if (onProgress)
            onProgress(r->Progress());
        co_await Engine::WaitFrame{};
    }
}

// The strings and callbacks are taken by value because the caller's own may be gone by the time
// the routine resumes after a wait.
Engine::Routine IEDownloadText(std::string url, FileLib::TextDone onComplete, FileLib::Progress onProgress) {
    auto r = Prepared(WebRequest::Get(url), FileLib::TextTimeoutSeconds, FileLib::MaxTextBytes);
    co_await Await(r, onProgress);
    const auto& answer = r->Response();
    if (!answer.Ok()) {
        LogFailure(url, answer);
        if (onComplete)
            onComplete(false, {});
        co_return;
    }
    if (onComplete)
        onComplete(true, answer.BodyText());
}

Engine::Routine IEDownloadTexture(std::string url, FileLib::SpriteDone onComplete,
                                  FileLib::Progress onProgress) {
    auto r = Prepared(WebRequest::Get(url), FileLib::FileTimeoutSeconds, FileLib::MaxImageBytes);
    co_await Await(r, onProgress);
    const auto& answer = r->Response();
    if (!answer.Ok()) {
        LogFailure(url, answer);
        if (onComplete)
            onComplete(false, nullptr);
        co_return;
    }
    // The redacted address serves as the sprite's name, so the full one does not reach the log
    // through a decoding error.
    auto sprite = FileLib::ConvertBytesToSprite(answer.BodyText(), Engine::Web::RedactedUrl(url));
    if (!sprite) {
        Engine::Log::Error("Error: the image does not decode (" + Engine::Web::RedactedUrl(url) + ")");
        if (onComplete)
            onComplete(false, nullptr);
        co_return;
    }
    if (onComplete)
        onComplete(true, sprite);
}

Engine::Routine IEDownloadVideo(std::string url, std::string shortPath, FileLib::PathDone onComplete,
                                FileLib::Progress onProgress) {
    const std::string full = FileLib::ConvertShortPathToFullPath(shortPath);
    // Downloaded beside the cache file and checked before it replaces it, so the cache never holds
    // half a video or something that is not one.
    const std::string incoming = full + ".download";
    auto r = Prepared(WebRequest::Get(url), FileLib::FileTimeoutSeconds, FileLib::MaxVideoBytes);
    r->SetDownloadFile(incoming);
    co_await Await(r, onProgress);
    const auto& answer = r->Response();
    std::error_code ec;
    if (!answer.Ok()) {
        std::filesystem::remove(incoming, ec);
        LogFailure(url, answer);
        if (onComplete)
            onComplete(false, {});
        co_return;
    }
    if (!FileLib::LooksLikeVideo(incoming)) {
        std::filesystem::remove(incoming, ec);
        Engine::Log::Error("Error: the answer is not a video (" + Engine::Web::RedactedUrl(url) + ")");
        if (onComplete)
            onComplete(false, {});
        co_return;
    }
    // Both names lie in the same folder, so the finished file takes the final name without being
    // copied, replacing an older video.
    std::filesystem::rename(incoming, full, ec);
    if (ec) {
        std::filesystem::remove(incoming, ec);
        Engine::Log::Error("Error: cannot write " + full + ": " + ec.message());
        if (onComplete)
            onComplete(false, {});
        co_return;
    }
    if (onComplete)
        onComplete(true, full);
}

// ---- PNG writing (stored deflate blocks: no compression library needed, any decoder reads it) ----

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    // Each entry holds the effect of eight single-bit steps, so the loop below handles a whole
    // byte with one lookup. The table is built once, on the first call.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void Put32(std::string& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<char>((v >> s) & 0xFF));
}

// The length counts the data alone, while the checksum covers the type and the data, so those two
// are joined before it is taken. An empty chunk such as IEND still gets a length of 0 and a
// checksum.
void Chunk(std::string& out, const char* type, const std::string& data) {
    Put32(out, static_cast<std::uint32_t>(data.size()));
    std::string typed = std::string(type, 4) + data;
    out += typed;
    Put32(out, Crc32(reinterpret_cast<const std::uint8_t*>(typed.data()), typed.size()));
}

std::string EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::string raw;
    // Each row takes one filter byte and four bytes a pixel: 200 by 100 pixels give 100 * 801 =
    // 80100 bytes.
    raw.reserve(static_cast<std::size_t>(height) * (width * 4 + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // no filter
        raw.append(reinterpret_cast<const char*>(rgba.data()) + static_cast<std::size_t>(y) * width * 4,
                   static_cast<std::size_t>(width) * 4);
    }
    // The zlib header: read as one number, 0x7801 is 30721 = 31 * 991, and a header that 31 does
    // not divide is invalid.
    std::string z = {0x78, 0x01};
    // A stored block holds at most 65535 bytes because its length has 16 bits, so 80100 bytes
    // become blocks of 65535 and 14565. Only the final one is flagged 1.
    for (std::size_t at = 0; at < raw.size() || at == 0;) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + n >= raw.size();
        z.push_back(last ? 1 : 0);
        // The length goes low byte first and is followed by its complement: 14565 is 0x38E5,
        // written E5 38 1A C7.
        z.push_back(static_cast<char>(n & 0xFF));
        z.push_back(static_cast<char>(n >> 8));
        z.push_back(static_cast<char>(~n & 0xFF));
        z.push_back(static_cast<char>((~n >> 8) & 0xFF));
        z.append(raw, at, n);
        at += n;
        if (last)
            break;
    }
    // Adler-32 over the unpacked bytes, which closes the zlib stream. Bytes 1 and 2 take a to 2
    // and 4 and b to 2 and 6, giving 0x00060004, stored high byte first unlike the block lengths.
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    Put32(z, (b << 16) | a);
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    Put32(header, static_cast<std::uint32_t>(width));
    Put32(header, static_cast<std::uint32_t>(height));
    header += std::string{8, 6, 0, 0, 0}; // 8 bits, RGBA
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    return png;
}

} // namespace

// Without a runner nothing starts: the handle is empty and onComplete is not called. The same
// holds for the two downloads below.
Engine::RoutineHandle FileLib::DownloadText(Engine::Component* runner, const std::string& url,
                                            TextDone onComplete, Progress onProgress) {
    if (!runner)
        return {};
    return runner->StartRoutine(IEDownloadText(url, std::move(onComplete), std::move(onProgress)));
}

Engine::RoutineHandle FileLib::DownloadTexture(Engine::Component* runner, const std::string& imageURL,
                                               SpriteDone onComplete, Progress onProgress) {
    if (!runner)
        return {};
    return runner->StartRoutine(IEDownloadTexture(imageURL, std::move(onComplete), std::move(onProgress)));
}

Engine::RoutineHandle FileLib::DownloadAndSaveVideo(Engine::Component* runner, const std::string& videoURL,
                                                    const std::string& shortPath, PathDone onComplete,
                                                    Progress onProgress) {
    if (!runner)
        return {};
    return runner->StartRoutine(
        IEDownloadVideo(videoURL, shortPath, std::move(onComplete), std::move(onProgress)));
}

std::string FileLib::ConvertShortPathToFullPath(const std::string& shortPath) {
    return Engine::Paths::PersistentDataPath() + "/" + shortPath;
}

bool FileLib::SaveFileOnDisk(const std::string& shortPath, const std::string& bytes) {
    auto result = Engine::Files::WriteAtomically(ConvertShortPathToFullPath(shortPath), bytes);
    if (!result)
        Engine::Log::Error("Error: " + result.error);
    return result.ok;
}

std::optional<std::string> FileLib::LoadFileOnDisk(const std::string& shortPath) {
    const std::string full = ConvertShortPathToFullPath(shortPath);
    // A missing file is an ordinary answer and logs nothing here, while a failed read logs an
    // error; both return nullopt.
    if (!Engine::Files::Exists(full))
        return std::nullopt;
    auto result = Engine::Files::ReadBounded(full, MaxVideoBytes);
    if (!result) {
        Engine::Log::Error("Error: " + result.error);
        return std::nullopt;
    }
    return std::move(result.bytes);
}

bool FileLib::CheckFileOnDisk(const std::string& shortPath) {
    return Engine::Files::Exists(ConvertShortPathToFullPath(shortPath));
}

bool FileLib::CopyFile(const std::string& sourceShortPath, const std::string& desShortPath) {
    // SaveFileOnDisk does not look for an existing file, so the check is made here; it also
    // refuses to copy a file onto itself.
    if (CheckFileOnDisk(desShortPath)) {
        Engine::Log::Error("Error: cannot copy to " + ConvertShortPathToFullPath(desShortPath) +
                           ": it exists");
        return false;
    }
    auto bytes = LoadFileOnDisk(sourceShortPath);
    if (!bytes) {
        Engine::Log::Error("Error: cannot copy " + ConvertShortPathToFullPath(sourceShortPath) +
                           ": not readable");
        return false;
    }
    return SaveFileOnDisk(desShortPath, *bytes);
}

void FileLib::DeleteFile(const std::string& shortPath) {
    std::error_code ec;
    std::filesystem::remove(ConvertShortPathToFullPath(shortPath), ec);
}

// The encoder reads the rows unchecked, so the pixels must fill the size exactly: 2 by 3 pixels
// need 24 bytes. Otherwise the result is an empty string.
std::string FileLib::ConvertSpriteToBytes(const Engine::Sprite& sprite) {
    if (!sprite.pixels || sprite.width <= 0 || sprite.height <= 0 ||
        sprite.pixels->size() != static_cast<std::size_t>(sprite.width) * sprite.height * 4)
        return {};
    return EncodePng(sprite.width, sprite.height, *sprite.pixels);
}

std::shared_ptr<Engine::Sprite> FileLib::ConvertBytesToSprite(const std::string& bytes,
                                                              const std::string& name) {
    std::string error;
    auto sprite = Engine::SpriteBytes::FromImage(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
        name, error, 108, Engine::Vector2{0, 0});
    if (!sprite)
        Engine::Log::Error("Error: " + name + ": " + error);
    return sprite;
}

// Tests the start of the file alone: an MP4-style container has a 4-byte size and then the type
// ftyp. A file that cannot be opened or has fewer than 12 bytes fails the read and gives false.
bool FileLib::LooksLikeVideo(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    char head[12] = {};
    if (!in.read(head, sizeof head))
        return false;
    return std::string(head + 4, 4) == "ftyp";
}

} // namespace QFX::Common
