#pragma once
// The record of the player's save file: element 0 holds the pretty JSON of the progress record.

#include "DefaultAssets/Data/BinaryData.h"
#include "Engine/Reflection/Codecs.h"

#include <string>
#include <string_view>
#include <vector>

class LocalData : public QFX::BinaryData::BinaryData {
public:
    std::vector<std::string> data = std::vector<std::string>(1);

    // data[0] = the new player's progress record.
    void SetupDefault() override;

    // The record from the text a save of one element writes, "{\n    \"data\": [\n        \"...\"\n    ]\n}",
    // read without the JSON reader (whose byte-at-a-time string reading is most of a load). False for
    // any other text (another layout, other elements, an escape UnquotePlain leaves alone): the
    // general reader then reads it. What this accepts, it reads as the general reader would.
    static bool ReadAsWritten(std::string_view text, LocalData& out);

    static void Describe(Engine::Fields<LocalData>& f) { f.Field("data", &LocalData::data); }
};
