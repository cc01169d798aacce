#pragma once
// The saved colours of one colouring picture, one piece per part in the order of the parts.

#include "Engine/Reflection/Codecs.h"
#include "Game/Script/Data/PicturePiece.h"

#include <vector>

struct Picture {
    int id = 0; // the picture's index among the colouring session's pictures
    std::vector<PicturePiece> picturePiece;

    bool operator==(const Picture&) const = default;

    static void Describe(Engine::Fields<Picture>& f) {
        f.Field("id", &Picture::id);
        f.Field("picturePiece", &Picture::picturePiece);
    }
};
