#pragma once
// One picture per clothing item, by item number (the numbering of the saved lock list).

#include "Engine/Content/Assets.h"

#include <memory>
#include <vector>

struct ChangeClothesData {
    static constexpr const char* kAssetName = "ChangeClothesData";

    std::vector<std::shared_ptr<Engine::Sprite>> clothesSprite;
    std::vector<int> price; // designer data; the dressing game does not read it

    static void Describe(Engine::Fields<ChangeClothesData>& f) {
        f.Field("clothesSprite", &ChangeClothesData::clothesSprite);
        f.Field("price", &ChangeClothesData::price);
    }
};
