/*
 * Fills a caller's object from a named JSON content table, loading the assets it refers to on the
 * way. Read collects problems in a TableContext, logs them together and reports success only when
 * there were none.
 */
#include "Game/Script/Data/ContentTable.h"

#include "Engine/Core/Log.h"
#include "Engine/Reflection/ReadContext.h"
#include "Engine/Storage/Paths.h"

#include <string>

namespace ContentTable {

namespace {
// Tables name their assets; a plain settings read refuses asset references.
class TableContext : public Engine::ReadContext {
public:
    using ReadContext::ReadContext;
    // The returned pointer has lost its type, so kind must name the asset type the field holds.
    std::shared_ptr<void> ResolveAsset(std::string_view kind, std::string_view name) override {
        if (kind == "Sprite")
            return Engine::Assets::LoadSprite(name);
        if (kind == "Sound")
            return Engine::Assets::LoadAudioClip(name);
        if (kind == "Template")
            return Engine::Assets::LoadTemplate(name);
        Error("unknown asset kind '" + std::string(kind) + "'");
        return nullptr;
    }
};
} // namespace

// The object must be of the type that fields describes, since void* allows no check. After false
// it may be partly filled.
bool Read(std::string_view name, void* object, const Engine::FieldTable& fields) {
    std::optional<Engine::Json> json = Engine::Assets::LoadJson(name);
    if (!json)
        return false;
    TableContext ctx(Engine::Paths::Join(Engine::Paths::ContentPath(), name) + ".json");
    if (!json->IsObject())
        ctx.Error(std::string("expected an object, got ") + std::string(json->TypeName()));
    else
        fields.Read(object, *json, ctx);
    for (const std::string& e : ctx.Errors())
        Engine::Log::Error(e);
    return !ctx.HasErrors();
}

} // namespace ContentTable
