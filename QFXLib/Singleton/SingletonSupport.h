#pragma once
// The non-template half of the scene-component singletons: their log lines, the templates folder
// and template instantiation, kept out of the templates so the headers stay light.

#include <string>

namespace Engine {
class GameObject;
}

namespace QFX::SingletonSupport {

// The top-level content folder holding one folder per template-made singleton.
inline constexpr const char* TemplatesFolder = "Templates";

void LogInitializedMultipleTimes(const std::string& fullName);
void LogMustBeAdded(const std::string& fullName);
void LogNotFound(const std::string& fullName);
void LogWrongPath(const std::string& simpleName, const std::string& path);

// A copy of the template at `path` at the scene root, or null (without a log line) when no such
// template exists; a template that exists but cannot be built logs its own errors.
Engine::GameObject* InstantiateTemplate(const std::string& path);

// Registers `reset` with the engine's statics once per call site owner.
void RegisterReset(void (*reset)());

} // namespace QFX::SingletonSupport
