#pragma once
// Which platform backend the app runs on: a window, or an offscreen surface with --headless.

#include "Engine/Backend/Backend.h"

#include <memory>
#include <string>

std::unique_ptr<Engine::Backend::Backend> MakeBackend(bool headless);
