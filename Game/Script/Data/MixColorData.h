#pragma once
// The colour-mixing table. firstColor and secondColor give colours by colour number (id and color
// run in parallel); row r of resultColor says colour id1[r] poured into colour id2[r] gives color[r],
// with hintColor[r] as the row's hint picture.

#include "Engine/Content/Assets.h"
#include "Engine/Core/Math.h"

#include <memory>
#include <vector>

struct MixColorData {
    static constexpr const char* kAssetName = "MixColorData";

    struct FirstColor {
        std::vector<int> id;
        std::vector<Engine::Color> color;

        static void Describe(Engine::Fields<FirstColor>& f) {
            f.Field("id", &FirstColor::id);
            f.Field("color", &FirstColor::color);
        }
    };

    struct SecondColor {
        std::vector<int> id;
        std::vector<Engine::Color> color;

        static void Describe(Engine::Fields<SecondColor>& f) {
            f.Field("id", &SecondColor::id);
            f.Field("color", &SecondColor::color);
        }
    };

    struct ResultColor {
        std::vector<int> id1;
        std::vector<int> id2;
        std::vector<Engine::Color> color;
        std::vector<std::shared_ptr<Engine::Sprite>> hintColor;

        static void Describe(Engine::Fields<ResultColor>& f) {
            f.Field("id1", &ResultColor::id1);
            f.Field("id2", &ResultColor::id2);
            f.Field("color", &ResultColor::color);
            f.Field("hintColor", &ResultColor::hintColor);
        }
    };

    FirstColor firstColor;
    SecondColor secondColor;
    ResultColor resultColor;

    static void Describe(Engine::Fields<MixColorData>& f) {
        f.Field("firstColor", &MixColorData::firstColor);
        f.Field("secondColor", &MixColorData::secondColor);
        f.Field("resultColor", &MixColorData::resultColor);
    }
};
