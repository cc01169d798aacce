#pragma once
// The game's analytics reporter: starts the analytics client when the player presses Play and
// reports session starts and completions and where interstitials and rewarded videos were watched.
// Game events go straight to the client, and only while the network is reachable: offline they are
// dropped, not queued.

#include "Engine/Core/Object.h"
#include "Engine/Scene/Component.h"

#include <string_view>

class GameAnalytics : public Engine::Component {
public:
    // The first instance that became active; later ones stay in their scene unused.
    static GameAnalytics* Instance();

    // Runs the client's dependency check again (level start when it answers "available") and keeps
    // the engine's own usage statistics off with user tracking limited.
    static void InitAnalytics();

    static void GetSessionStart(std::string_view name);
    static void GetSessionComplete(std::string_view name);
    static void GetAdsRewardAnalytic(std::string_view name);
    static void GetAdsInterAnalytic(std::string_view name);

protected:
    void OnCreate() override;
    void OnDestroy() override;
};
