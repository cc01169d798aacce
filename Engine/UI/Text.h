#pragma once
// A UI text: UTF-8 text in a font asset, laid out inside the object's rectangle at one of nine
// anchors, wrapped at the rectangle's width. Rich-text colour tags (<color=red>, <color=#RRGGBB>,
// </color>) recolour parts of it; other tags are drawn as written.

#include "Engine/Reflection/EnumNames.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/UI/Graphic.h"

#include <string>

namespace Engine::UI {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8
};

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    std::string text;
    // Asset name of a TrueType font under Content/.
    std::string font = "Fonts/Andika-Regular";
    // Line height in canvas units (pixels on the reference screen).
    float fontSize = 36;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    // Off: lines run past the rectangle's sides instead of breaking.
    bool wrap = true;

    static void Describe(Fields<Text>& f);
    std::string_view TypeName() const override { return "Text"; }
    // The font is checked when the text first shows, so a broken font file is reported in runs
    // that never draw (headless) too.
    void OnStart() override;
};

} // namespace Engine::UI

template <> struct Engine::EnumNames<Engine::UI::TextAnchor> {
    using A = Engine::UI::TextAnchor;
    static constexpr Engine::EnumName<A> items[] = {
        {A::UpperLeft, "UpperLeft"},   {A::UpperCenter, "UpperCenter"},   {A::UpperRight, "UpperRight"},
        {A::MiddleLeft, "MiddleLeft"}, {A::MiddleCenter, "MiddleCenter"}, {A::MiddleRight, "MiddleRight"},
        {A::LowerLeft, "LowerLeft"},   {A::LowerCenter, "LowerCenter"},   {A::LowerRight, "LowerRight"}};
};
