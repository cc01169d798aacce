/*
 * Converts the surface into a temporary RGBA one and packs its rows into the output image, freeing
 * only the temporary.
 */
#include "Engine/Backend/SDL/Media/SdlSurface.h"

#include <cstring>

namespace Engine::Backend {

bool SurfaceToPixels(SDL_Surface* surface, PixelImage& out, std::string& error) {
    out = {};
    if (surface == nullptr || surface->w <= 0 || surface->h <= 0) {
        error = "the decoder produced no pixels";
        return false;
    }
    if (surface->w > MaxImageSide || surface->h > MaxImageSide) {
        error = "image of " + std::to_string(surface->w) + "x" + std::to_string(surface->h) +
                " px is larger than " + std::to_string(MaxImageSide) + " px";
        return false;
    }
    // RGBA32 names the byte order in memory, R first, on little- and big-endian machines alike.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba == nullptr) {
        error = std::string("cannot convert the pixels to RGBA: ") + SDL_GetError();
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(rowBytes * static_cast<std::size_t>(rgba->h));
    if (SDL_MUSTLOCK(rgba)) {
        SDL_LockSurface(rgba);
    }
    // Read after locking, because a surface that needs a lock has usable pixels only while locked.
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        // Source rows start `pitch` bytes apart, which may exceed width * 4, so one block copy
        // could carry padding into the output. A 3 px row copies 12 bytes whatever the pitch.
        std::memcpy(out.rgba.data() + rowBytes * static_cast<std::size_t>(y),
                    src + static_cast<std::size_t>(rgba->pitch) * static_cast<std::size_t>(y), rowBytes);
    }
    if (SDL_MUSTLOCK(rgba)) {
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    return true;
}

} // namespace Engine::Backend
