#pragma once
// The boat game's friends, by friend number: boat k carries friend k to the dock drawn with
// bridgeSprite[k], so the two lists have the same length.

#include "Engine/Content/Assets.h"
#include "Engine/Core/Math.h"

#include <memory>
#include <vector>

struct BoatData {
    static constexpr const char* kAssetName = "BoatData";

    struct Boat {
        Engine::Color color;
        std::shared_ptr<Engine::Sprite> boatSprite;
        // The passenger's skeletal character template.
        std::shared_ptr<Engine::Template> characterAnimation;

        static void Describe(Engine::Fields<Boat>& f) {
            f.Field("color", &Boat::color);
            f.Field("boatSprite", &Boat::boatSprite);
            f.Field("characterAnimation", &Boat::characterAnimation);
        }
    };

    std::vector<Boat> boatList;
    std::vector<std::shared_ptr<Engine::Sprite>> bridgeSprite;

    static void Describe(Engine::Fields<BoatData>& f) {
        f.Field("boatList", &BoatData::boatList);
        f.Field("bridgeSprite", &BoatData::bridgeSprite);
    }
};
