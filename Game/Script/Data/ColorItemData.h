#pragma once
// The colour-the-items game: one entry per colour number, with the colour's swatch and, by card
// position, a picture of a thing of that colour.

#include "Engine/Content/Assets.h"

#include <memory>
#include <vector>

struct ColorItemData {
    static constexpr const char* kAssetName = "ColorItemData";

    struct ColorItem {
        std::shared_ptr<Engine::Sprite> colorSprite;
        std::vector<std::shared_ptr<Engine::Sprite>> itemSprite;

        static void Describe(Engine::Fields<ColorItem>& f) {
            f.Field("colorSprite", &ColorItem::colorSprite);
            f.Field("itemSprite", &ColorItem::itemSprite);
        }
    };

    std::vector<ColorItem> colorItem;

    static void Describe(Engine::Fields<ColorItemData>& f) {
        f.Field("colorItem", &ColorItemData::colorItem);
    }
};
