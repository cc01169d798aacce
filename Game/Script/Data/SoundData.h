/*
 * Describes one designer-filled table of audio clips, each field a list of shared clip pointers
 * that is read under its own key. A clip is found by its position in its list, so the order of
 * entries in the data is part of the contract.
 */
#pragma once
// The clip lists the sound manager plays by index.

#include "Engine/Content/Assets.h"

#include <memory>
#include <vector>

struct SoundData {
    static constexpr const char* kAssetName = "SoundData";

    using Clips = std::vector<std::shared_ptr<Engine::AudioClip>>;

    // Inserting a clip in the middle of a list shifts every later index, so code that plays by
    // number would get a different clip; appending keeps the existing numbers.
    Clips bgm;
    Clips sfx;
    Clips characterSound;
    Clips sessionSound;
    Clips cleanClassroomSfx;
    Clips cleanBathroomSfx;
    Clips boatSfx;
    Clips mixColorSfx;
    Clips colorMix; // by mixing-table row: the name of the row's result colour
    Clips colorPictureSfx;
    Clips colorItemSfx;
    Clips colorSound; // by colour number of the colour-the-items table
    Clips changeClothSfx;

    // The strings are the keys looked up in the table's data, so renaming one means renaming it in
    // the data as well.
    static void Describe(Engine::Fields<SoundData>& f) {
        f.Field("bgm", &SoundData::bgm);
        f.Field("sfx", &SoundData::sfx);
        f.Field("characterSound", &SoundData::characterSound);
        f.Field("sessionSound", &SoundData::sessionSound);
        f.Field("cleanClassroomSfx", &SoundData::cleanClassroomSfx);
        f.Field("cleanBathroomSfx", &SoundData::cleanBathroomSfx);
        f.Field("boatSfx", &SoundData::boatSfx);
        f.Field("mixColorSfx", &SoundData::mixColorSfx);
        f.Field("colorMix", &SoundData::colorMix);
        f.Field("colorPictureSfx", &SoundData::colorPictureSfx);
        f.Field("colorItemSfx", &SoundData::colorItemSfx);
        f.Field("colorSound", &SoundData::colorSound);
        f.Field("changeClothSfx", &SoundData::changeClothSfx);
    }
};
