// The shipped ad-network settings asset reads cleanly and names units the shipped ad server
// knows, each for its own format: the two files are edited apart and must agree.

#include "QFXLib/Admob/AdmobConfig.h"

#include "Engine/Content/Assets.h"
#include "Engine/Testing/Harness.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using QFX::Ads::AdmobConfig;

TEST(AdmobConfigAsset, ShippedUnitsAreTheShippedServersUnitsOfTheRightFormat) {
    Engine::Testing::Harness h;
    auto config = Engine::Assets::LoadSettings<AdmobConfig>(AdmobConfig::AssetName());
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(h.Log().Count(Engine::LogLevel::Error), 0);

    std::ifstream file(std::string(BORRIK_SOURCE_DIR) + "/Server/config.json");
    const auto server = nlohmann::json::parse(file);
    const auto& units = server.at("units");
    const std::pair<std::string, const char*> used[] = {{config->BannerID(), "banner"},
                                                        {config->InterID(), "interstitial"},
                                                        {config->RewardVideoID(), "rewarded"},
                                                        {config->AOAID(), "app_open"}};
    for (const auto& [unit, format] : used) {
        ASSERT_FALSE(unit.empty()) << format << " is switched off or has no unit";
        ASSERT_TRUE(units.contains(unit)) << "the server does not know " << unit;
        EXPECT_EQ(units.at(unit).get<std::string>(), format) << unit;
    }
    EXPECT_TRUE(config->showBannerOnBottom); // the banner sits under the menu, not over its buttons
}
