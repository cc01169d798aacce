#pragma once
// Internal to the SDL backend's media code: copies an SDL surface into tightly packed RGBA8.

#include "Engine/Backend/SDL/Media/PixelImage.h"

#include <SDL2/SDL.h>
#include <string>

namespace Engine::Backend {

// Converts any surface format; does not free `surface`.
bool SurfaceToPixels(SDL_Surface* surface, PixelImage& out, std::string& error);

} // namespace Engine::Backend
