#pragma once
// The asset database. An asset's name is its path under the content folder without the extension;
// the kind of asset picks the extension (.json for scenes, templates, settings and tables; .svg,
// .png or .jpg for sprites; .ogg or .wav for sounds; .mp4 or .webm for videos). Loaded assets are
// cached by kind and name.

#include "Engine/Audio/AudioClip.h"
#include "Engine/Content/Template.h"
#include "Engine/Json/Json.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Reflection/ReadContext.h"
#include "Engine/Render/Sprite.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Assets {
public:
    static constexpr std::size_t MaxTextBytes = 16 * 1024 * 1024;

    // The file for an asset name with one of the extensions (".json"), or empty when none exists.
    static std::string FindFile(std::string_view name, const std::vector<std::string_view>& extensions);

    // Text of "<name>.json" (or .txt); nullopt when missing. Errors are logged with the file.
    static std::optional<std::string> LoadText(std::string_view name);
    // Parsed "<name>.json"; nullopt (and one error line naming the file and position) when missing or bad.
    static std::optional<Json> LoadJson(std::string_view name, bool logMissing = true);

    // A settings asset or content table: "<name>.json" read into a new T through its designer fields.
    // Null when the file is missing (one line logged) or has bad fields (each reported with its path).
    template <class T> static std::shared_ptr<T> LoadSettings(std::string_view name);

    static std::shared_ptr<Template> LoadTemplate(std::string_view name);
    static std::shared_ptr<Sprite> LoadSprite(std::string_view name);
    static std::shared_ptr<AudioClip> LoadAudioClip(std::string_view name);
    // Full path of a video file by asset name, empty when missing.
    static std::string VideoPath(std::string_view name);

    // The drawing and audio backends decode files their own way; without them sprites get their
    // size from the file header and clips only their path.
    using SpriteDecoder = std::function<bool(Sprite& sprite, std::string& error)>;
    using ClipDecoder = std::function<bool(AudioClip& clip, std::string& error)>;
    static void SetSpriteDecoder(SpriteDecoder decoder);
    static void SetClipDecoder(ClipDecoder decoder);

    static void ClearCache();

    // Fonts are checked when first named, by the text backend's own reader when one is installed.
    using FontChecker = std::function<bool(const std::string& path, std::string& error)>;
    static void SetFontChecker(FontChecker checker);
    // The font file of a font asset (".ttf" or ".otf"), empty when missing or unreadable (one error
    // line, once per name).
    static std::string FontPath(std::string_view name);

    // Why the last failed load on this thread failed: "<file>: <what>" (empty after a success).
    static const std::string& LastError();
    // While one exists on a thread, load failures there are not logged: the caller reports them
    // itself with the file and field that named the asset.
    class QuietScope {
    public:
        QuietScope();
        ~QuietScope();
        QuietScope(const QuietScope&) = delete;
        QuietScope& operator=(const QuietScope&) = delete;
    };

private:
    static bool ReadSettings(std::string_view name, void* object, const FieldTable& fields);
};

template <class T> std::shared_ptr<T> Assets::LoadSettings(std::string_view name) {
    auto object = std::make_shared<T>();
    if (!ReadSettings(name, object.get(), FieldsOf<T>()))
        return nullptr;
    return object;
}

// Designer fields that name assets: a sprite, a sound or a template by asset name.
template <> struct FieldCodec<std::shared_ptr<Sprite>> {
    static bool Read(const Json& in, std::shared_ptr<Sprite>& out, ReadContext& ctx);
    static Json Write(const std::shared_ptr<Sprite>& v, const WriteContext& ctx);
};
template <> struct FieldCodec<std::shared_ptr<AudioClip>> {
    static bool Read(const Json& in, std::shared_ptr<AudioClip>& out, ReadContext& ctx);
    static Json Write(const std::shared_ptr<AudioClip>& v, const WriteContext& ctx);
};
template <> struct FieldCodec<std::shared_ptr<Template>> {
    static bool Read(const Json& in, std::shared_ptr<Template>& out, ReadContext& ctx);
    static Json Write(const std::shared_ptr<Template>& v, const WriteContext& ctx);
};

} // namespace Engine
