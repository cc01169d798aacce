#pragma once
// The colouring palette: swatch k paints colour k, and a saved piece's colour number indexes
// colorList. Colour 0 is the blank colour (white).

#include "Engine/Content/Assets.h"
#include "Engine/Core/Math.h"

#include <memory>
#include <vector>

struct ColorPictureData {
    static constexpr const char* kAssetName = "ColorPictureData";

    std::vector<std::shared_ptr<Engine::Sprite>> colorSpriteList;
    std::vector<Engine::Color> colorList;

    static void Describe(Engine::Fields<ColorPictureData>& f) {
        f.Field("colorSpriteList", &ColorPictureData::colorSpriteList);
        f.Field("colorList", &ColorPictureData::colorList);
    }
};
