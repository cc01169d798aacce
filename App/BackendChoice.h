#pragma once
// Which platform backend the app runs on: a window, or an offscreen surface with --headless.

#include "Engine/Backend/Backend.h"

#include <memory>
#include <string>

// `width` x `height`: the window's size, or the offscreen picture's (0 keeps the defaults).
std::unique_ptr<Engine::Backend::Backend> MakeBackend(bool headless, int width = 0, int height = 0);
