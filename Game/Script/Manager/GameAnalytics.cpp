/*
 * Sends named events to the shared analytics client, building the session and ad events from a
 * fixed prefix and the caller's name. The reporting methods are static and use no member state, so
 * they work without going through the instance. The component itself claims the instance, survives
 * scene loads and logs the level-end event when destroyed.
 */
#include "Game/Script/Manager/GameAnalytics.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Statics.h"
#include "Engine/Scene/GameObject.h"
#include "Platform/Network/NetworkReachability.h"
#include "QFXLib/NET/AnalyticsLib/AnalyticsService.h"
#include "QFXLib/NET/AnalyticsLib/DependencyCheck.h"
#include "QFXLib/NET/AnalyticsLib/EngineUsageAnalytics.h"

#include <string>

ENGINE_COMPONENT(GameAnalytics, "GameAnalytics");

namespace {
Engine::Ref<GameAnalytics> instance;
const bool resetRegistered = (Engine::Statics::OnReset([] { instance.Reset(); }), true);

// Joins the two parts into one event name: "Start_" and "12" become "Start_12". Both are copied to
// std::string because string_view has no joining operator here.
void LogWhenOnline(std::string_view prefix, std::string_view name) {
    if (!Platform::NetworkReachability::IsReachable())
        return;
    QFX::Analytics::AnalyticsService::Client()->LogEvent(std::string(prefix) + std::string(name));
}
} // namespace

GameAnalytics* GameAnalytics::Instance() {
    return instance.Get();
}

void GameAnalytics::OnCreate() {
    (void)resetRegistered;
    // A later component returns before DontDestroyOnLoad, so it goes away with its own scene.
    if (instance)
        return;
    instance = this;
    Engine::GameObject::DontDestroyOnLoad(gameObject);
}

void GameAnalytics::OnDestroy() {
    QFX::Analytics::AnalyticsService::Client()->LogEvent(Platform::AnalyticsNames::EventLevelEnd);
}

void GameAnalytics::InitAnalytics() {
    // The answer comes back on the main thread, in a fixed frame of a headless run, so level_start
    // takes the same place among the other events in every run.
    QFX::Analytics::DependencyCheck::Start([](const std::string& status) {
        // Any status other than Available is logged as an error and sends no level-start event.
        if (std::string_view(status) == Platform::DependencyStatus::Available)
            QFX::Analytics::AnalyticsService::Client()->LogEvent(Platform::AnalyticsNames::EventLevelStart);
        else
            Engine::Log::Error("Could not resolve all analytics dependencies: " + status);
    });
    // These settings do not depend on the outcome of the dependency check.
    QFX::Analytics::EngineUsageAnalytics& usage = QFX::Analytics::EngineUsageAnalytics::Current();
    usage.initializeOnStartup = false;
    usage.limitUserTracking = true;
}

void GameAnalytics::GetSessionStart(std::string_view name) {
    LogWhenOnline("Start_", name);
}

void GameAnalytics::GetSessionComplete(std::string_view name) {
    LogWhenOnline("Complete_", name);
}

void GameAnalytics::GetAdsRewardAnalytic(std::string_view name) {
    LogWhenOnline("Ads_Reward_", name);
}

void GameAnalytics::GetAdsInterAnalytic(std::string_view name) {
    LogWhenOnline("Ads_Inter_", name);
}
