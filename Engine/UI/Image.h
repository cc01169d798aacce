#pragma once
// A UI image: a sprite (or a plain colour) in the object's rectangle, drawn whole, as a nine-slice
// with fixed borders, or partly filled (a progress bar, a radial timer).

#include "Engine/Reflection/EnumNames.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/Texture.h"
#include "Engine/UI/Graphic.h"

#include <memory>

namespace Engine::UI {

class Image : public Graphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    // Where filling starts. Horizontal: Left, Right. Vertical: Bottom, Top. Radial90: the corner
    // BottomLeft, TopLeft, TopRight, BottomRight. Radial180 and Radial360: the edge Bottom, Left, Top,
    // Right. All are numbered 0..3 in that order.
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };
    enum class Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
    enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    std::shared_ptr<Sprite> sprite;
    // Pixels drawn in place of the sprite's, with the same geometry (a scratch card's composed
    // surface). Code only; not a designer field.
    std::shared_ptr<Texture> maskedTexture;
    Type type = Type::Simple;
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    // Draw the sliced centre (off leaves a frame).
    bool fillCenter = true;

    // Sizes the rectangle to the sprite's size on the reference screen.
    void SetNativeSize();
    // Asks the sprite's pixels; 1 without a sprite or without known pixels.
    float AlphaAt(float u, float v) const override;

    static void Describe(Fields<Image>& f);
    std::string_view TypeName() const override { return "Image"; }
};

} // namespace Engine::UI

template <> struct Engine::EnumNames<Engine::UI::Image::Type> {
    static constexpr Engine::EnumName<Engine::UI::Image::Type> items[] = {
        {Engine::UI::Image::Type::Simple, "Simple"},
        {Engine::UI::Image::Type::Sliced, "Sliced"},
        {Engine::UI::Image::Type::Tiled, "Tiled"},
        {Engine::UI::Image::Type::Filled, "Filled"}};
};
template <> struct Engine::EnumNames<Engine::UI::Image::FillMethod> {
    static constexpr Engine::EnumName<Engine::UI::Image::FillMethod> items[] = {
        {Engine::UI::Image::FillMethod::Horizontal, "Horizontal"},
        {Engine::UI::Image::FillMethod::Vertical, "Vertical"},
        {Engine::UI::Image::FillMethod::Radial90, "Radial90"},
        {Engine::UI::Image::FillMethod::Radial180, "Radial180"},
        {Engine::UI::Image::FillMethod::Radial360, "Radial360"}};
};
