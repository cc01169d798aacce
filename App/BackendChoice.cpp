#include "App/BackendChoice.h"

#include "Engine/Backend/Null/NullBackend.h"

// Drawing is not built yet: every run uses the null backend until the window backend lands.
std::unique_ptr<Engine::Backend::Backend> MakeBackend(bool /*headless*/) {
    return std::make_unique<Engine::Backend::NullBackend>();
}
