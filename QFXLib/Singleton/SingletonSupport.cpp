/*
 * Backs the scene singletons' Instance() and OnCreate() with calls into the engine's log, assets,
 * loader and statics. A duplicate, or an instance that has to be made on the spot, is a warning; a
 * failure that leaves Instance() returning null is an error.
 */
#include "QFXLib/Singleton/SingletonSupport.h"

#include "Engine/Content/Assets.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Statics.h"

namespace QFX::SingletonSupport {

void LogInitializedMultipleTimes(const std::string& fullName) {
    Engine::Log::Warning("[MonoSingleton] Class " + fullName + " is initialized multiple times");
}

void LogMustBeAdded(const std::string& fullName) {
    Engine::Log::Error("[Singleton] Class " + fullName + " must be added to scene before run!");
}

void LogNotFound(const std::string& fullName) {
    Engine::Log::Warning("[Singleton] Class " + fullName + " not found! Create empty instance");
}

void LogWrongPath(const std::string& simpleName, const std::string& path) {
    Engine::Log::Error("[" + simpleName + "] Wrong resources path: " + path + "!");
}

Engine::GameObject* InstantiateTemplate(const std::string& path) {
    // Checked before loading so that a missing template gives a quiet null, and the caller reports
    // the path itself.
    if (Engine::Assets::FindFile(path, {".json"}).empty())
        return nullptr;
    return Engine::ObjectLoader::Instantiate(std::string_view(path));
}

void RegisterReset(void (*reset)()) {
    Engine::Statics::OnReset(reset);
}

} // namespace QFX::SingletonSupport
