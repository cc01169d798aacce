/*
 * Finds content files by a name without extension and turns them into shared templates, sprites
 * and sounds, as well as text, JSON, settings and font paths. Each lookup goes through FindFile,
 * which refuses names that lead out of the content folder and tries the extensions in order.
 * Loaded objects are kept in one cache by name, so later requests share the same object. A failure
 * leaves its message in a per-thread LastError and is logged unless a QuietScope is active. The
 * field codecs at the end use this to report a bad asset name once, together with the field that
 * holds it.
 */
#include "Engine/Content/Assets.h"

#include "Engine/Core/Log.h"
#include "Engine/Storage/Files.h"
#include "Engine/Storage/Paths.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace Engine {
namespace {

// Templates, sprites and clips have no lock, so their loads, the setters of their decoders and
// ClearCache must not overlap between threads. Fonts are guarded by fontMutex and can be resolved
// from several threads. The transparent std::less<> lets a string_view be looked up without
// building a string.
struct Cache {
    std::map<std::string, std::shared_ptr<Template>, std::less<>> templates;
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
    Assets::SpriteDecoder spriteDecoder;
    Assets::ClipDecoder clipDecoder;
    Assets::FontChecker fontChecker;
    // Font names already resolved (path, empty when unusable), so each is checked and reported once.
    std::map<std::string, std::string, std::less<>> fonts;
    std::mutex fontMutex;
};

// One message per thread, so a load on another thread cannot replace the text before the caller
// reads it.
thread_local std::string lastError;
// A depth rather than a flag, so an inner quiet scope that ends does not turn logging back on for
// the outer one.
thread_local int quietDepth = 0;

void Succeeded() {
    lastError.clear();
}

void Failed(std::string message) {
    lastError = std::move(message);
    if (quietDepth == 0)
        Log::Error(lastError);
}

// Built on first use, because decoders are installed by static initialisers in other source files,
// whose order against this one is not fixed.
Cache& TheCache() {
    static Cache cache;
    return cache;
}

// Checks the name part by part between slashes: "ui/../x" is refused, while "ui/..x" passes
// because only a part that is exactly two dots climbs a folder. Empty names, absolute paths and
// embedded null characters are refused as well.
bool SafeName(std::string_view name) {
    // Names are designer data, but keep them inside the content folder all the same.
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        std::string_view part =
            name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part == "..")
            return false;
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return true;
}

// Natural size from the file header: PNG's IHDR, or an SVG's width/height (or viewBox).
void ReadHeaderSize(Sprite& s) {
    std::ifstream in(s.path, std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    // A PNG has 8 bytes of signature, then 4 of chunk length and 4 of chunk type, so the width is
    // at byte 16 and the height at 20; 24 bytes are needed to read both.
    if (head.size() >= 24 && head.compare(1, 3, "PNG") == 0) {
        auto be = [&](std::size_t o) {
            auto b = [&](std::size_t k) {
                return static_cast<std::uint32_t>(static_cast<unsigned char>(head[k]));
            };
            // PNG stores numbers with the high byte first: 00 00 01 00 is 256.
            return (b(o) << 24) | (b(o + 1) << 16) | (b(o + 2) << 8) | b(o + 3);
        };
        // Sides beyond int stay unknown here; the decoder reports them as the header has them.
        std::uint32_t w = be(16), h = be(20);
        s.width = w <= INT_MAX ? static_cast<int>(w) : 0;
        s.height = h <= INT_MAX ? static_cast<int>(h) : 0;
        return;
    }
    auto attr = [&](const char* key) -> float {
        std::size_t svg = head.find("<svg");
        if (svg == std::string::npos)
            return 0;
        // The leading space keeps "stroke-width" from matching as "width".
        std::string pattern = std::string(" ") + key + "=\"";
        std::size_t at = head.find(pattern, svg);
        // strtof stops at the first character that is not part of a number, so "24px" gives 24. A
        // missing attribute gives 0, which leads to the viewBox below.
        return at == std::string::npos ? 0 : std::strtof(head.c_str() + at + pattern.size(), nullptr);
    };
    s.width = static_cast<int>(attr("width"));
    s.height = static_cast<int>(attr("height"));
    if (s.width <= 0 || s.height <= 0) {
        std::size_t vb = head.find("viewBox=\"");
        if (vb != std::string::npos) {
            float x, y, w, h;
            // The 9 skips the text viewBox=" itself. Of "0 0 64 32" the last two numbers are the
            // size, 64 by 32; the first two are the origin and are not used.
            if (std::sscanf(head.c_str() + vb + 9, "%f %f %f %f", &x, &y, &w, &h) == 4) {
                s.width = static_cast<int>(w);
                s.height = static_cast<int>(h);
            }
        }
    }
}

// `count` finite numbers (each at least `min`, when given) into `out`; false with the reason otherwise.
bool ReadNumbers(const Json& v, std::size_t count, std::optional<double> min, float* out,
                 std::string& error) {
    std::string want = "expected an array of " + std::to_string(count) + " numbers";
    // The count must match exactly; extra items are an error and are not ignored.
    if (!v.IsArray() || v.Size() != count) {
        error =
            want + ", got " + (v.IsArray() ? std::to_string(v.Size()) + " items" : std::string(v.TypeName()));
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const Json& n = v.ItemList()[i];
        // Numbers before the faulty one are already in out by then, so callers read into a local
        // array and copy it only on success.
        if (!n.IsNumber() || !std::isfinite(n.AsFloat()) || (min && n.AsFloat() < *min)) {
            error = "[" + std::to_string(i) + "]: expected a number" +
                    (min ? " of at least " + Json(*min).Dump() : std::string()) + ", got " +
                    (n.IsNumber() ? n.Dump() : std::string(n.TypeName()));
            return false;
        }
        out[i] = static_cast<float>(n.AsFloat());
    }
    return true;
}

// Optional "<sprite>.meta.json" beside a sprite: pixels per unit, pivot and sliced borders. A meta
// file that is there but wrong fails the sprite: drawn with guessed values it would look broken.
bool ReadSpriteMeta(Sprite& s, std::string_view name) {
    // The sprite "ui/panel" has its settings in "ui/panel.meta.json". Having no such file is
    // normal and leaves the sprite's defaults.
    std::string metaName = std::string(name) + ".meta";
    if (Assets::FindFile(metaName, {".json"}).empty())
        return true;
    auto meta = Assets::LoadJson(metaName);
    if (!meta)
        return false; // the parse error is already LastError
    std::string file = Paths::Join(Paths::ContentPath(), metaName) + ".json";
    auto bad = [&](std::string_view field, const std::string& why) {
        // An error about one item starts with its index and is joined to the field without a
        // colon, as in "pivot[1]: expected a number"; others read "pivot: expected an array of 2
        // numbers".
        Failed(file + ": " + std::string(field) + (why.starts_with("[") ? "" : ": ") + why);
        return false;
    };
    if (!meta->IsObject())
        return bad("(top)", "expected an object, got " + std::string(meta->TypeName()));
    for (const auto& [key, value] : meta->MemberList()) {
        std::string why;
        if (key == "pixelsPerUnit") {
            // Zero and negative values are refused along with values that are not finite: a scale
            // in pixels per unit has to be positive.
            if (!value.IsNumber() || !std::isfinite(value.AsFloat()) || value.AsFloat() <= 0)
                return bad(key, "expected a positive number, got " +
                                    (value.IsNumber() ? value.Dump() : std::string(value.TypeName())));
            s.pixelsPerUnit = static_cast<float>(value.AsFloat());
        } else if (key == "pivot") {
            float p[2];
            if (!ReadNumbers(value, 2, std::nullopt, p, why))
                return bad(key, why);
            s.pivot = {p[0], p[1]};
        } else if (key == "border") {
            float b[4];
            if (!ReadNumbers(value, 4, 0.0, b, why))
                return bad(key, why);
            // The file lists the borders as left, bottom, right, top; none may be negative.
            s.borderLeft = b[0];
            s.borderBottom = b[1];
            s.borderRight = b[2];
            s.borderTop = b[3];
        } else {
            // An unknown key fails the sprite, so a misspelt field is reported instead of silently
            // having no effect.
            return bad(key, "unknown field (a sprite's meta file has pixelsPerUnit, pivot and border)");
        }
    }
    return true;
}

} // namespace

// The order of the extensions is their priority: if both an .svg and a .png exist, a list with
// .svg first returns the .svg. Returns an empty string for a refused name or when nothing matches,
// and leaves both the log and LastError alone.
std::string Assets::FindFile(std::string_view name, const std::vector<std::string_view>& extensions) {
    if (!SafeName(name))
        return {};
    std::string base = Paths::Join(Paths::ContentPath(), name);
    for (std::string_view ext : extensions) {
        std::string path = base + std::string(ext);
        std::error_code ec;
        // The error_code overload makes an unreadable path count as not found instead of throwing.
        if (std::filesystem::is_regular_file(path, ec))
            return path;
    }
    return {};
}

// A missing file only sets LastError and is not logged; a file that exists but cannot be read, or
// exceeds MaxTextBytes, is logged as well.
std::optional<std::string> Assets::LoadText(std::string_view name) {
    std::string path = FindFile(name, {".json", ".txt"});
    if (path.empty()) {
        lastError = "no asset '" + std::string(name) + "' (looked for " +
                    Paths::Join(Paths::ContentPath(), name) + ".json or .txt)";
        return std::nullopt;
    }
    FileReadResult r = Files::ReadBounded(path, MaxTextBytes);
    if (!r.ok) {
        Failed("Cannot read asset " + path + ": " + r.error);
        return std::nullopt;
    }
    Succeeded();
    return std::move(r.bytes);
}

// With logMissing false, an absent file is recorded in LastError but not logged, for files that
// are optional. Read and parse faults are reported as usual.
std::optional<Json> Assets::LoadJson(std::string_view name, bool logMissing) {
    std::string path = FindFile(name, {".json"});
    if (path.empty()) {
        std::string message = "Asset not found: '" + std::string(name) + "' (looked for " +
                              Paths::Join(Paths::ContentPath(), name) + ".json)";
        if (logMissing)
            Failed(std::move(message));
        else
            lastError = std::move(message);
        return std::nullopt;
    }
    FileReadResult r = Files::ReadBounded(path, MaxTextBytes);
    if (!r.ok) {
        Failed("Cannot read asset " + path + ": " + r.error);
        return std::nullopt;
    }
    JsonParseResult parsed = Json::Parse(r.bytes);
    if (!parsed.ok) {
        // "file:line:column: what", the position once.
        std::size_t text = parsed.error.find(": ");
        // The text up to the first ": " of the parser's message is dropped, because the line and
        // column are already written in front.
        Failed(path + ":" + std::to_string(parsed.line) + ":" + std::to_string(parsed.column) + ": " +
               (text == std::string::npos ? parsed.error : parsed.error.substr(text + 2)));
        return std::nullopt;
    }
    Succeeded();
    return std::move(parsed.value);
}

namespace {
// Settings and tables may name sprites, sounds and templates; they refer to no objects.
class SettingsContext : public ReadContext {
public:
    using ReadContext::ReadContext;
    // Returns the typed object as shared_ptr<void>; the caller must cast it back to the type that
    // belongs to the kind. Null means that the load failed or the kind is unknown.
    std::shared_ptr<void> ResolveAsset(std::string_view kind, std::string_view asset) override {
        if (kind == "Sprite")
            return Assets::LoadSprite(asset);
        if (kind == "Sound")
            return Assets::LoadAudioClip(asset);
        if (kind == "Template")
            return Assets::LoadTemplate(asset);
        Error("unknown asset kind '" + std::string(kind) + "'");
        return nullptr;
    }
};
} // namespace

// Fills the object through its field table and collects the faults on the way, so one run logs all
// that were found. False means the file was not loaded or at least one field was wrong.
bool Assets::ReadSettings(std::string_view name, void* object, const FieldTable& fields) {
    auto json = LoadJson(name);
    if (!json)
        return false;
    SettingsContext ctx(Paths::Join(Paths::ContentPath(), name) + ".json");
    fields.Read(object, *json, ctx);
    for (const std::string& e : ctx.Errors())
        Log::Error(e);
    return !ctx.HasErrors();
}

// Parsed once and then shared by all who ask for the name, so a change made through one pointer is
// seen by the others. A failed load is not cached and is tried again on the next request.
std::shared_ptr<Template> Assets::LoadTemplate(std::string_view name) {
    Cache& c = TheCache();
    if (auto it = c.templates.find(name); it != c.templates.end())
        return it->second;
    auto json = LoadJson(name);
    if (!json)
        return nullptr;
    if (!json->IsObject()) {
        Failed(Paths::Join(Paths::ContentPath(), name) +
               ".json: (top): a template is one object description, got " + std::string(json->TypeName()));
        return nullptr;
    }
    auto t = std::make_shared<Template>();
    t->name = std::string(name);
    t->file = Paths::Join(Paths::ContentPath(), name) + ".json";
    // Moves the parsed tree out, so json must not be used after this line.
    t->root = std::move(*json);
    c.templates.emplace(std::string(name), t);
    return t;
}

// The steps run from cheap to costly: find the file, read the size from its header, apply the meta
// file, then let the decoder check it. Only a sprite that passes all of them enters the cache, so
// a half-filled one is never shared.
std::shared_ptr<Sprite> Assets::LoadSprite(std::string_view name) {
    Cache& c = TheCache();
    if (auto it = c.sprites.find(name); it != c.sprites.end())
        return it->second;
    std::string path = FindFile(name, {".svg", ".png", ".jpg", ".jpeg"});
    if (path.empty()) {
        Failed("Sprite not found: '" + std::string(name) + "' under " + Paths::ContentPath());
        return nullptr;
    }
    auto s = std::make_shared<Sprite>();
    s->name = std::string(name);
    s->path = path;
    s->kind = path.ends_with(".svg") ? Sprite::Kind::Svg : Sprite::Kind::Raster;
    ReadHeaderSize(*s);
    if (!ReadSpriteMeta(*s, name))
        return nullptr;
    // Optional: with no decoder installed the sprite keeps the size found in the header. The
    // decoder gets the sprite by reference and can set the size itself.
    if (c.spriteDecoder) {
        std::string error;
        if (!c.spriteDecoder(*s, error)) {
            Failed("Sprite " + path + " cannot be decoded: " + error);
            return nullptr;
        }
    }
    c.sprites.emplace(std::string(name), s);
    Succeeded();
    return s;
}

// Works like LoadSprite without header and meta file: .ogg is preferred to .wav, and a clip the
// installed decoder refuses is neither returned nor cached.
std::shared_ptr<AudioClip> Assets::LoadAudioClip(std::string_view name) {
    Cache& c = TheCache();
    if (auto it = c.clips.find(name); it != c.clips.end())
        return it->second;
    std::string path = FindFile(name, {".ogg", ".wav"});
    if (path.empty()) {
        Failed("Sound not found: '" + std::string(name) + "' under " + Paths::ContentPath());
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::string(name);
    clip->path = path;
    if (c.clipDecoder) {
        std::string error;
        if (!c.clipDecoder(*clip, error)) {
            Failed("Sound " + path + " cannot be decoded: " + error);
            return nullptr;
        }
    }
    c.clips.emplace(std::string(name), clip);
    Succeeded();
    return clip;
}

// Only resolves the path and opens nothing. An empty result is not logged, so the caller has to
// report a missing film.
std::string Assets::VideoPath(std::string_view name) {
    return FindFile(name, {".mp4", ".webm"});
}

void Assets::SetSpriteDecoder(SpriteDecoder decoder) {
    TheCache().spriteDecoder = std::move(decoder);
}
void Assets::SetClipDecoder(ClipDecoder decoder) {
    TheCache().clipDecoder = std::move(decoder);
}

// Takes the lock because FontPath may be running on another thread. Names resolved earlier keep
// their result until ClearCache.
void Assets::SetFontChecker(FontChecker checker) {
    std::lock_guard lock(TheCache().fontMutex);
    TheCache().fontChecker = std::move(checker);
}

// The lock is held through search and check, so two threads asking for the same new font do the
// work once. The checker runs under it and must not call back into FontPath. Faults go to the log
// and do not touch LastError.
std::string Assets::FontPath(std::string_view name) {
    Cache& c = TheCache();
    std::lock_guard lock(c.fontMutex);
    if (auto it = c.fonts.find(name); it != c.fonts.end())
        return it->second;
    std::string path = FindFile(name, {".ttf", ".otf"});
    std::string error;
    if (path.empty()) {
        Log::Error("Font not found: '" + std::string(name) + "' (looked for " +
                   Paths::Join(Paths::ContentPath(), name) + ".ttf or .otf)");
    } else if (c.fontChecker && !c.fontChecker(path, error)) {
        Log::Error("Font " + path + " cannot be read: " + error);
        path.clear();
    }
    // Failures are stored too, as an empty path, so text drawn every frame with a missing font
    // logs one line and not one per frame.
    c.fonts.emplace(std::string(name), path);
    return path;
}

// The reference is to this thread's own string, and the next load on the thread can change it;
// copy it to keep it.
const std::string& Assets::LastError() {
    return lastError;
}

// Silences logging for this thread only; LastError is still set, so the caller can put the reason
// into its own message.
Assets::QuietScope::QuietScope() {
    ++quietDepth;
}
Assets::QuietScope::~QuietScope() {
    --quietDepth;
}

// Objects still held elsewhere stay alive, but the next load of the same name makes a new,
// separate object. Decoders and the font checker stay installed, and fonts that failed are checked
// and reported again.
void Assets::ClearCache() {
    Cache& c = TheCache();
    c.templates.clear();
    c.sprites.clear();
    c.clips.clear();
    std::lock_guard lock(c.fontMutex);
    c.fonts.clear();
}

namespace {
// Shared by the three codecs below. T must be the type that ResolveAsset makes for the kind, since
// the cast back from void is not checked.
template <class T>
bool ReadAssetName(const Json& in, std::shared_ptr<T>& out, ReadContext& ctx, std::string_view kind) {
    // JSON null is a valid value that clears the pointer; on any error out keeps what it had.
    if (in.IsNull()) {
        out.reset();
        return true;
    }
    if (!in.IsString())
        return ctx.Error(std::string("expected the name of a ") + std::string(kind) + " asset");
    std::shared_ptr<void> found;
    {
        // One line for the fault, here, where the file and field that named the asset are known.
        Assets::QuietScope quiet;
        found = ctx.ResolveAsset(kind, in.AsString());
    }
    if (!found)
        return ctx.Error(std::string(kind) + " asset '" + in.AsString() +
                         "' cannot be loaded: " + Assets::LastError());
    out = std::static_pointer_cast<T>(found);
    return true;
}
} // namespace

bool FieldCodec<std::shared_ptr<Sprite>>::Read(const Json& in, std::shared_ptr<Sprite>& out,
                                               ReadContext& ctx) {
    return ReadAssetName(in, out, ctx, "Sprite");
}
// Writes the name the asset was loaded by, not its path or content, so reading it back goes
// through the cache again.
Json FieldCodec<std::shared_ptr<Sprite>>::Write(const std::shared_ptr<Sprite>& v, const WriteContext&) {
    return v ? Json(v->name) : Json();
}
bool FieldCodec<std::shared_ptr<AudioClip>>::Read(const Json& in, std::shared_ptr<AudioClip>& out,
                                                  ReadContext& ctx) {
    return ReadAssetName(in, out, ctx, "Sound");
}
Json FieldCodec<std::shared_ptr<AudioClip>>::Write(const std::shared_ptr<AudioClip>& v, const WriteContext&) {
    return v ? Json(v->name) : Json();
}
bool FieldCodec<std::shared_ptr<Template>>::Read(const Json& in, std::shared_ptr<Template>& out,
                                                 ReadContext& ctx) {
    return ReadAssetName(in, out, ctx, "Template");
}
Json FieldCodec<std::shared_ptr<Template>>::Write(const std::shared_ptr<Template>& v, const WriteContext&) {
    return v ? Json(v->name) : Json();
}

} // namespace Engine
