/*
 * Checks which source decides whether the network counts as reachable: a forced state comes first,
 * then the mode in the settings store, and in auto mode the system. Mode and forced state are
 * static and would outlive a test, so the fixture resets them.
 */
#include "Platform/Network/NetworkReachability.h"

#include "Engine/Core/Log.h"
#include "Engine/Storage/SettingsStore.h"
#include "Engine/Testing/Harness.h"

#include <gtest/gtest.h>

using Platform::NetworkMode;
using Platform::NetworkReachability;

namespace {

// Each test starts on auto with no forced answer and leaves it so.
struct Reachability : ::testing::Test {
    Engine::Testing::Harness h; // a data folder of its own for the settings store
    // The harness member is constructed before SetUp runs, so the mode goes into its settings
    // store.
    void SetUp() override { NetworkReachability::SetMode(NetworkMode::Auto); }
    void TearDown() override {
        NetworkReachability::SetForcedState(std::nullopt);
        NetworkReachability::SetMode(NetworkMode::Auto);
    }
};

TEST_F(Reachability, AutoAsksTheSystemWithoutError) {
    Engine::LogCapture log;
    // The answer depends on the machine; listing the interfaces must work either way.
    (void)NetworkReachability::IsReachable();
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0);
}

struct ModeCase {
    const char* stored;
    NetworkMode mode;
    int reachable; // 1 yes, 0 no, -1 whatever the system says
    bool warns;
};

TEST_F(Reachability, TheStoredSettingDecides) {
    // Taken while the fixture's auto mode is in force, so this is the system's own answer. Rows
    // with -1 are compared with it, which assumes the network does not change during the test.
    const bool system = NetworkReachability::IsReachable();
    const ModeCase cases[] = {
        {"online", NetworkMode::Online, 1, false}, {"offline", NetworkMode::Offline, 0, false},
        {"auto", NetworkMode::Auto, -1, false},    {"Online", NetworkMode::Auto, -1, true}, // names are exact
        {"", NetworkMode::Auto, -1, true},         {"wifi", NetworkMode::Auto, -1, true},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(std::string("stored '") + c.stored + "'");
        Engine::LogCapture log;
        // Written straight to the store, because SetMode takes an enum value and could not produce
        // the misspelled names.
        Engine::SettingsStore::Instance().SetString(NetworkReachability::SettingKey, c.stored);
        EXPECT_EQ(NetworkReachability::Mode(), c.mode);
        EXPECT_EQ(NetworkReachability::IsReachable(), c.reachable < 0 ? system : c.reachable == 1);
        EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "not auto, online or offline"), c.warns ? 1 : 0)
            << "a bad value is reported once, however often it is read";
    }
}

TEST_F(Reachability, SetModeStoresTheNameThatParsesBack) {
    for (NetworkMode mode : {NetworkMode::Offline, NetworkMode::Online, NetworkMode::Auto}) {
        NetworkReachability::SetMode(mode);
        const std::string stored =
            Engine::SettingsStore::Instance().GetString(NetworkReachability::SettingKey);
        EXPECT_EQ(stored, NetworkReachability::ModeName(mode));
        EXPECT_EQ(NetworkReachability::ParseMode(stored), mode);
    }
}

TEST_F(Reachability, ForcedStateOverridesTheSettingUntilCleared) {
    NetworkReachability::SetMode(NetworkMode::Offline);
    NetworkReachability::SetForcedState(true);
    EXPECT_TRUE(NetworkReachability::IsReachable());
    // The mode is stored even while a forced state hides it. That is why clearing the forced state
    // below gives true: Online, not the earlier Offline, is then in effect.
    NetworkReachability::SetMode(NetworkMode::Online);
    NetworkReachability::SetForcedState(false);
    EXPECT_FALSE(NetworkReachability::IsReachable());
    NetworkReachability::SetForcedState(std::nullopt);
    EXPECT_TRUE(NetworkReachability::IsReachable());
}

} // namespace
