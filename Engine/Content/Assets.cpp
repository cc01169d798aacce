#include "Engine/Content/Assets.h"

#include "Engine/Core/Log.h"
#include "Engine/Storage/Files.h"
#include "Engine/Storage/Paths.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace Engine {
namespace {

struct Cache {
    std::map<std::string, std::shared_ptr<Template>, std::less<>> templates;
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
    Assets::SpriteDecoder spriteDecoder;
    Assets::ClipDecoder clipDecoder;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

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
    if (head.size() >= 24 && head.compare(1, 3, "PNG") == 0) {
        auto be = [&](std::size_t o) {
            return (static_cast<unsigned char>(head[o]) << 24) |
                   (static_cast<unsigned char>(head[o + 1]) << 16) |
                   (static_cast<unsigned char>(head[o + 2]) << 8) | static_cast<unsigned char>(head[o + 3]);
        };
        s.width = static_cast<int>(be(16));
        s.height = static_cast<int>(be(20));
        return;
    }
    auto attr = [&](const char* key) -> float {
        std::size_t svg = head.find("<svg");
        if (svg == std::string::npos)
            return 0;
        std::string pattern = std::string(" ") + key + "=\"";
        std::size_t at = head.find(pattern, svg);
        return at == std::string::npos ? 0 : std::strtof(head.c_str() + at + pattern.size(), nullptr);
    };
    s.width = static_cast<int>(attr("width"));
    s.height = static_cast<int>(attr("height"));
    if (s.width <= 0 || s.height <= 0) {
        std::size_t vb = head.find("viewBox=\"");
        if (vb != std::string::npos) {
            float x, y, w, h;
            if (std::sscanf(head.c_str() + vb + 9, "%f %f %f %f", &x, &y, &w, &h) == 4) {
                s.width = static_cast<int>(w);
                s.height = static_cast<int>(h);
            }
        }
    }
}

// Optional "<sprite>.meta.json" beside a sprite: pixels per unit, pivot and sliced borders.
void ReadSpriteMeta(Sprite& s, std::string_view name) {
    auto meta = Assets::LoadJson(std::string(name) + ".meta", false);
    if (!meta || !meta->IsObject())
        return;
    if (auto* v = meta->Find("pixelsPerUnit"))
        s.pixelsPerUnit = static_cast<float>(v->AsFloat(s.pixelsPerUnit));
    if (auto* v = meta->Find("pivot"); v && v->IsArray() && v->Size() == 2)
        s.pivot = {static_cast<float>(v->ItemList()[0].AsFloat()),
                   static_cast<float>(v->ItemList()[1].AsFloat())};
    if (auto* v = meta->Find("border"); v && v->IsArray() && v->Size() == 4) {
        s.borderLeft = static_cast<float>(v->ItemList()[0].AsFloat());
        s.borderBottom = static_cast<float>(v->ItemList()[1].AsFloat());
        s.borderRight = static_cast<float>(v->ItemList()[2].AsFloat());
        s.borderTop = static_cast<float>(v->ItemList()[3].AsFloat());
    }
}

} // namespace

std::string Assets::FindFile(std::string_view name, const std::vector<std::string_view>& extensions) {
    if (!SafeName(name))
        return {};
    std::string base = Paths::Join(Paths::ContentPath(), name);
    for (std::string_view ext : extensions) {
        std::string path = base + std::string(ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec))
            return path;
    }
    return {};
}

std::optional<std::string> Assets::LoadText(std::string_view name) {
    std::string path = FindFile(name, {".json", ".txt"});
    if (path.empty())
        return std::nullopt;
    FileReadResult r = Files::ReadBounded(path, MaxTextBytes);
    if (!r.ok) {
        Log::Error("Cannot read asset " + path + ": " + r.error);
        return std::nullopt;
    }
    return std::move(r.bytes);
}

std::optional<Json> Assets::LoadJson(std::string_view name, bool logMissing) {
    std::string path = FindFile(name, {".json"});
    if (path.empty()) {
        if (logMissing)
            Log::Error("Asset not found: '" + std::string(name) + "' (looked for " +
                       Paths::Join(Paths::ContentPath(), name) + ".json)");
        return std::nullopt;
    }
    FileReadResult r = Files::ReadBounded(path, MaxTextBytes);
    if (!r.ok) {
        Log::Error("Cannot read asset " + path + ": " + r.error);
        return std::nullopt;
    }
    JsonParseResult parsed = Json::Parse(r.bytes);
    if (!parsed.ok) {
        Log::Error(path + ":" + std::to_string(parsed.line) + ":" + std::to_string(parsed.column) + ": " +
                   parsed.error);
        return std::nullopt;
    }
    return std::move(parsed.value);
}

namespace {
// Settings and tables may name sprites, sounds and templates; they refer to no objects.
class SettingsContext : public ReadContext {
public:
    using ReadContext::ReadContext;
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

std::shared_ptr<Template> Assets::LoadTemplate(std::string_view name) {
    Cache& c = TheCache();
    if (auto it = c.templates.find(name); it != c.templates.end())
        return it->second;
    auto json = LoadJson(name);
    if (!json)
        return nullptr;
    auto t = std::make_shared<Template>();
    t->name = std::string(name);
    t->file = Paths::Join(Paths::ContentPath(), name) + ".json";
    t->root = std::move(*json);
    c.templates.emplace(std::string(name), t);
    return t;
}

std::shared_ptr<Sprite> Assets::LoadSprite(std::string_view name) {
    Cache& c = TheCache();
    if (auto it = c.sprites.find(name); it != c.sprites.end())
        return it->second;
    std::string path = FindFile(name, {".svg", ".png", ".jpg", ".jpeg"});
    if (path.empty()) {
        Log::Error("Sprite not found: '" + std::string(name) + "' under " + Paths::ContentPath());
        return nullptr;
    }
    auto s = std::make_shared<Sprite>();
    s->name = std::string(name);
    s->path = path;
    s->kind = path.ends_with(".svg") ? Sprite::Kind::Svg : Sprite::Kind::Raster;
    ReadHeaderSize(*s);
    ReadSpriteMeta(*s, name);
    if (c.spriteDecoder) {
        std::string error;
        if (!c.spriteDecoder(*s, error)) {
            Log::Error("Sprite " + path + " cannot be decoded: " + error);
            return nullptr;
        }
    }
    c.sprites.emplace(std::string(name), s);
    return s;
}

std::shared_ptr<AudioClip> Assets::LoadAudioClip(std::string_view name) {
    Cache& c = TheCache();
    if (auto it = c.clips.find(name); it != c.clips.end())
        return it->second;
    std::string path = FindFile(name, {".ogg", ".wav"});
    if (path.empty()) {
        Log::Error("Sound not found: '" + std::string(name) + "' under " + Paths::ContentPath());
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::string(name);
    clip->path = path;
    if (c.clipDecoder) {
        std::string error;
        if (!c.clipDecoder(*clip, error)) {
            Log::Error("Sound " + path + " cannot be decoded: " + error);
            return nullptr;
        }
    }
    c.clips.emplace(std::string(name), clip);
    return clip;
}

std::string Assets::VideoPath(std::string_view name) {
    return FindFile(name, {".mp4", ".webm"});
}

void Assets::SetSpriteDecoder(SpriteDecoder decoder) {
    TheCache().spriteDecoder = std::move(decoder);
}
void Assets::SetClipDecoder(ClipDecoder decoder) {
    TheCache().clipDecoder = std::move(decoder);
}

void Assets::ClearCache() {
    Cache& c = TheCache();
    c.templates.clear();
    c.sprites.clear();
    c.clips.clear();
}

namespace {
template <class T>
bool ReadAssetName(const Json& in, std::shared_ptr<T>& out, ReadContext& ctx, std::string_view kind) {
    if (in.IsNull()) {
        out.reset();
        return true;
    }
    if (!in.IsString())
        return ctx.Error(std::string("expected the name of a ") + std::string(kind) + " asset");
    auto found = ctx.ResolveAsset(kind, in.AsString());
    if (!found)
        return ctx.Error(std::string(kind) + " asset not found: '" + in.AsString() + "'");
    out = std::static_pointer_cast<T>(found);
    return true;
}
} // namespace

bool FieldCodec<std::shared_ptr<Sprite>>::Read(const Json& in, std::shared_ptr<Sprite>& out,
                                               ReadContext& ctx) {
    return ReadAssetName(in, out, ctx, "Sprite");
}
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
