#pragma once
// Everything remembered about the player between runs. Kept as plain data in a header of its own so
// the progress manager and the save container can hold it without depending on the game's code.
// The key order of the saved text is the field order below.

#include "Engine/Reflection/Codecs.h"
#include "Game/Script/Data/Picture.h"

#include <vector>

struct UserData {
    bool hasRateUs = false;       // reserved: stored and read back unchanged
    int countRateUs = 0;          // reserved: stored and read back unchanged
    bool isNew = false;           // reserved: stored and read back unchanged
    std::vector<int> dataClothes; // per clothing item: 1 locked, 0 unlocked
    int coin = 0;                 // coin balance
    std::vector<Picture> picture; // colours given to each colouring picture

    bool operator==(const UserData&) const = default;

    static void Describe(Engine::Fields<UserData>& f) {
        f.Field("hasRateUs", &UserData::hasRateUs);
        f.Field("countRateUs", &UserData::countRateUs);
        f.Field("isNew", &UserData::isNew);
        f.Field("dataClothes", &UserData::dataClothes);
        f.Field("coin", &UserData::coin);
        f.Field("picture", &UserData::picture);
    }
};
