#pragma once
// A full-screen backdrop picture that keeps its shape on any screen. Its rectangle is the camera's
// whole view, centred on its parent (a screen, a game or one page of a strip); the picture is scaled
// evenly to fit that rectangle, shown whole and centred, and the rest of the rectangle (above and
// below on a narrower screen, beside it on a wider one) continues the picture's edge rows or columns
// outward, so a screen of any shape shows neither bars of sky colour, nor a squashed picture, nor a
// picture cut at its sides, and nothing spills past the view. Takes the pointer like an image.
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

    // Where a picture of `pictureAspect` (width / height) is shown whole in `area`: the largest
    // rectangle of its shape inside it, centred. The whole area when the aspect is no number.
    static Rect FitRect(float pictureAspect, const Rect& area);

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
