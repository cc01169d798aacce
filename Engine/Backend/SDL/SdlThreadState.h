#pragma once
// SDL keeps state per thread that calls it (its error text, created at the first call that touches
// it), and frees that state by itself only for threads SDL started. A worker of ours that calls SDL
// holds one of these for its whole run, so the state goes when the worker ends instead of leaking.

#include <SDL2/SDL_thread.h>

namespace Engine::Backend {

struct SdlThreadState {
    SdlThreadState() = default;
    SdlThreadState(const SdlThreadState&) = delete;
    SdlThreadState& operator=(const SdlThreadState&) = delete;
    ~SdlThreadState() { SDL_TLSCleanup(); }
};

} // namespace Engine::Backend
