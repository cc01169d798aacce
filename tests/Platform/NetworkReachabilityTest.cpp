#include "Platform/Network/NetworkReachability.h"

#include "Engine/Core/Log.h"

#include <gtest/gtest.h>

using Platform::NetworkReachability;

TEST(NetworkReachability, AsksTheSystemWithoutError) {
    Engine::LogCapture log;
    // The answer depends on the machine; listing the interfaces must work either way.
    (void)NetworkReachability::IsReachable();
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0);
}

TEST(NetworkReachability, ForcedStateOverridesTheSystemUntilCleared) {
    bool system = NetworkReachability::IsReachable();
    NetworkReachability::SetForcedState(false);
    EXPECT_FALSE(NetworkReachability::IsReachable());
    NetworkReachability::SetForcedState(true);
    EXPECT_TRUE(NetworkReachability::IsReachable());
    NetworkReachability::SetForcedState(std::nullopt);
    EXPECT_EQ(NetworkReachability::IsReachable(), system);
}
