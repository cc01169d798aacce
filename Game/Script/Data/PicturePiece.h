#pragma once
// The colour the player gave to one part of a colouring picture.

#include "Engine/Reflection/Codecs.h"

struct PicturePiece {
    int idPiece = 0; // the part's index within its picture
    int idColor = 0; // index into the colouring palette's colour list

    bool operator==(const PicturePiece&) const = default;

    static void Describe(Engine::Fields<PicturePiece>& f) {
        f.Field("idPiece", &PicturePiece::idPiece);
        f.Field("idColor", &PicturePiece::idColor);
    }
};
