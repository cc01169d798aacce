#pragma once
// State carried through every field read and write. Reads keep going after an error so one pass
// reports every bad field of a file, each as "file: field.path[2].name: message"; references to
// other objects and to assets go through virtual hooks that a loader overrides.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Engine {

// What a table does with object keys that name no declared field.
enum class UnknownKeys { Ignore, Report };

class ReadContext {
public:
    explicit ReadContext(std::string fileName = {});
    virtual ~ReadContext();
    ReadContext(const ReadContext&) = delete;
    ReadContext& operator=(const ReadContext&) = delete;

    const std::string& FileName() const { return fileName; }

    // The path of the value being read, maintained by the tables and list codecs.
    void PushField(std::string_view name);
    void PushIndex(std::size_t index);
    void PopPath();
    // "objects[2].components[0].fields.speed"; empty at the top level.
    std::string Path() const;

    // Records "file: path: message" (parts left out when empty). Always returns false so a codec can
    // `return ctx.Error(...)`. After MaxErrors messages one closing line is kept and the rest dropped.
    bool Error(std::string_view message);
    std::size_t ErrorCount() const { return errorCount; }
    bool HasErrors() const { return errorCount > 0; }
    const std::vector<std::string>& Errors() const { return errors; }
    // The messages joined by line feeds.
    std::string ErrorText() const;

    static constexpr std::size_t MaxErrors = 100;
    UnknownKeys unknownKeys = UnknownKeys::Ignore;

    // Resolves a reference to an object (or one of its components) of the file being read. The
    // default reports "references are not allowed here" and returns nullptr.
    virtual void* ResolveObject(std::string_view path, std::string_view componentType);
    // Loads or finds an asset by type ("Sprite", "Sound", "Template") and name. The default reports
    // "references are not allowed here" and returns nullptr.
    virtual std::shared_ptr<void> ResolveAsset(std::string_view assetType, std::string_view name);

private:
    std::string fileName;
    // The path's steps; steps[depth..] are kept for reuse, so a step costs no allocation once
    // the path has been that deep (every field of every item of a record pushes one).
    struct Step {
        std::string name;
        std::size_t index = 0;
        bool isIndex = false;
    };
    std::vector<Step> steps;
    std::size_t depth = 0;
    std::vector<std::string> errors;
    std::size_t errorCount = 0;
};

// Pushes one path step for the lifetime of the scope.
class PathScope {
public:
    PathScope(ReadContext& ctx, std::string_view field) : ctx(ctx) { ctx.PushField(field); }
    PathScope(ReadContext& ctx, std::size_t index) : ctx(ctx) { ctx.PushIndex(index); }
    ~PathScope() { ctx.PopPath(); }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

private:
    ReadContext& ctx;
};

class WriteContext {
public:
    WriteContext() = default;
    explicit WriteContext(bool enumNames) : enumNames(enumNames) {}
    virtual ~WriteContext();

    // Enums are written as their names (content files, scene dumps) instead of their numbers
    // (records and save files). Enums without declared names are always numbers.
    bool enumNames = false;

    // The path under which `object` is written in the same file, for reference codecs; empty when
    // it is not part of the file. The default knows no objects.
    virtual std::string ObjectPath(const void* object) const;
};

} // namespace Engine
