// Installs the font check into the engine as the program starts: a font asset is opened once by the
// text library when first named, so a garbage or foreign file is one error line instead of text that
// silently never appears.

#include "Engine/Content/Assets.h"

#include <SDL2/SDL_ttf.h>

namespace Engine::Backend {
namespace {

bool CheckFontFile(const std::string& path, std::string& error) {
    // The library counts its users, so this pairs with the drawer's own start and stop.
    if (TTF_Init() != 0) {
        error = std::string("the text library cannot start: ") + TTF_GetError();
        return false;
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), 16);
    bool ok = font != nullptr;
    if (font)
        TTF_CloseFont(font);
    else
        error = TTF_GetError();
    TTF_Quit();
    return ok;
}

[[maybe_unused]] const bool installed = [] {
    Assets::SetFontChecker(CheckFontFile);
    return true;
}();

} // namespace
} // namespace Engine::Backend
