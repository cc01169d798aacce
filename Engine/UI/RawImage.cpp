/*
 * Registers the raw image and its designer fields, and decides whether it has anything to show.
 */
#include "Engine/UI/RawImage.h"

#include "Engine/Content/Assets.h"
#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Reflection/Codecs.h"

ENGINE_COMPONENT(Engine::UI::RawImage, "RawImage");

namespace Engine::UI {

void RawImage::Describe(Fields<RawImage>& f) {
    f.Field("color", &RawImage::color);
    f.Field("raycastTarget", &RawImage::raycastTarget);
    f.Field("sprite", &RawImage::sprite);
    f.Field("uvRect", &RawImage::uvRect);
}

// A texture that is set decides alone, even when empty and a sprite exists. Its buffer needs four
// bytes per pixel, so 2x2 needs 16.
bool RawImage::HasContent() const {
    if (texture)
        return texture->width > 0 && texture->height > 0 &&
               texture->rgba.size() >=
                   static_cast<std::size_t>(texture->width) * static_cast<std::size_t>(texture->height) * 4;
    return static_cast<bool>(sprite);
}

} // namespace Engine::UI
