#include "App/BackendChoice.h"

#include "Engine/Backend/SDL/SdlBackend.h"

// A window, or with --headless the offscreen picture (1920x1080 unless --size says otherwise); a window that
// cannot open falls back to the offscreen picture with one line logged.
std::unique_ptr<Engine::Backend::Backend> MakeBackend(bool headless, int width, int height) {
    Engine::Backend::SdlBackendOptions options;
    options.headless = headless;
    if (width > 0 && height > 0) {
        options.windowWidth = options.headlessWidth = width;
        options.windowHeight = options.headlessHeight = height;
    }
    return std::make_unique<Engine::Backend::SdlBackend>(options);
}
