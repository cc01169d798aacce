#pragma once
// A UI image of pixels made at run time (a video frame, a downloaded picture), or of a sprite when no
// texture is set. Shows nothing while neither has pixels, rather than a white box.

#include "Engine/Reflection/Fields.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/Texture.h"
#include "Engine/UI/Graphic.h"

#include <memory>

namespace Engine::UI {

class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    std::shared_ptr<Sprite> sprite;
    // Part of the source shown, in 0..1 (v up).
    Rect uvRect{0, 0, 1, 1};

    // Something to draw: a texture with pixels, or a sprite.
    bool HasContent() const;

    static void Describe(Fields<RawImage>& f);
    std::string_view TypeName() const override { return "RawImage"; }
};

} // namespace Engine::UI
