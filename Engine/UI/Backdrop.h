#pragma once
// A full-screen backdrop picture that keeps its shape on any screen. Its rectangle is the camera's
// whole view, centred on its parent (a screen, a game or one page of a strip); the picture is scaled
// evenly to cover that rectangle and the overhang on one axis is cut off equally on both sides, so a
// screen narrower or wider than the picture shows neither bars of sky colour nor a squashed picture,
// and nothing spills past the view. Takes the pointer like an image.
// Designer fields: sprite, color, raycastTarget, keepParentWidth.

#include "Engine/Reflection/Fields.h"
#include "Engine/Render/CustomDrawable.h"
#include "Engine/Render/Sprite.h"
#include "Engine/UI/Graphic.h"

#include <memory>

namespace Engine::UI {

class Backdrop : public Graphic, public CustomDrawable {
public:
    std::shared_ptr<Sprite> sprite;
    // Covers the view's height but only the parent's own width: a page of a strip, whose neighbours
    // sit right beside it, must not reach over them.
    bool keepParentWidth = false;

    // The part of the picture shown, 0..1 with v up: all of one axis, the middle of the other.
    struct Crop {
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    };
    // What of a picture of `pictureAspect` (width / height) covers an area of `areaAspect`.
    static Crop CoverCrop(float pictureAspect, float areaAspect);

    // Sets the rectangle to the main camera's view around the parent's centre (done every frame, so a
    // window resized or turned full screen is covered at once).
    void Fit();

    void AppendDraws(std::vector<DrawCommand>& out) override;

    static void Describe(Fields<Backdrop>& f);
    std::string_view TypeName() const override { return "Backdrop"; }

protected:
    void OnEnable() override { Fit(); }
    void OnLateUpdate() override { Fit(); }
};

} // namespace Engine::UI
