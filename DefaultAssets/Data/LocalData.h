#pragma once
// The record of the player's save file: element 0 holds the pretty JSON of the progress record.

#include "DefaultAssets/Data/BinaryData.h"
#include "Engine/Reflection/Codecs.h"

#include <string>
#include <vector>

class LocalData : public QFX::BinaryData::BinaryData {
public:
    std::vector<std::string> data = std::vector<std::string>(1);

    // data[0] = the new player's progress record.
    void SetupDefault() override;

    static void Describe(Engine::Fields<LocalData>& f) { f.Field("data", &LocalData::data); }
};
