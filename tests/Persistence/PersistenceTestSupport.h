#pragma once
// Reading a save file back the way another program would: the carrier text, the record in it, and
// the progress record's text inside that.

#include "DefaultAssets/Data/BinaryDataManager.h"
#include "DefaultAssets/Data/LocalData.h"
#include "DefaultAssets/GeneralLibrary/JsonTool.h"
#include "Engine/Storage/Files.h"

#include <gtest/gtest.h>
#include <string>

namespace PersistenceTest {

// The new player's progress record, line by line.
inline const std::string kNewPlayerRecord = "{\n"
                                            "    \"hasRateUs\": false,\n"
                                            "    \"countRateUs\": 0,\n"
                                            "    \"isNew\": false,\n"
                                            "    \"dataClothes\": [\n"
                                            "        \n"
                                            "    ],\n"
                                            "    \"coin\": 0,\n"
                                            "    \"picture\": [\n"
                                            "        \n"
                                            "    ]\n"
                                            "}";

inline std::string ReadFile(const std::string& path) {
    Engine::FileReadResult r = Engine::Files::ReadBounded(path, 1 << 24);
    EXPECT_TRUE(r.ok) << r.error;
    return r.bytes;
}

inline std::string CarrierTextOf(const std::string& path) {
    QFX::BinaryData::CarrierText c = QFX::BinaryData::BinaryDataManager::Decode(ReadFile(path), path);
    EXPECT_TRUE(c.ok) << c.error;
    return c.text;
}

// data[0] of the LocalData stored in the file.
inline std::string UserDataTextOf(const std::string& path) {
    JsonTool::Result<LocalData> local = JsonTool::DeserializeObject<LocalData>(CarrierTextOf(path));
    EXPECT_TRUE(local.ok) << local.error;
    EXPECT_EQ(local.value.data.size(), 1u);
    return local.value.data.empty() ? std::string() : local.value.data[0];
}

} // namespace PersistenceTest
