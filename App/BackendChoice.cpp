#include "App/BackendChoice.h"

#include "Engine/Backend/SDL/SdlBackend.h"

// A window, or with --headless the offscreen 1920x1080 picture; a window that cannot open falls back
// to the offscreen picture with one line logged.
std::unique_ptr<Engine::Backend::Backend> MakeBackend(bool headless) {
    Engine::Backend::SdlBackendOptions options;
    options.headless = headless;
    return std::make_unique<Engine::Backend::SdlBackend>(options);
}
