#pragma once
// The ads front and its ad-network channel on the null backend, with an SDK whose answers the test
// sets (ScriptedSdk). The network is forced reachable unless a test says otherwise; the front's
// counters start from the values the test gives.

#include "Engine/Runtime/Time.h"
#include "Engine/Storage/SettingsStore.h"
#include "Engine/Testing/Harness.h"
#include "Platform/Network/NetworkReachability.h"
#include "QFXLib/Admob/AdsAdmob.h"
#include "QFXLib/Admob/AdsManager.h"
#include "ScriptedSdk.h"

#include <gtest/gtest.h>
#include <memory>

namespace AdsTest {

inline void SetCounters(int shown, int shownHouse, int clickedHouse) {
    Engine::SettingsStore& store = Engine::SettingsStore::Instance();
    store.SetInt(QFX::Ads::AdsManager::ShowAdCountKey, shown);
    store.SetInt(QFX::Ads::AdsManager::ShowVexaAdCountKey, shownHouse);
    store.SetInt(QFX::Ads::AdsManager::ClickVexaAdCountKey, clickedHouse);
}

struct AdsFixture : ::testing::Test {
    std::unique_ptr<Engine::Testing::Harness> h;
    std::shared_ptr<ScriptedSdk> sdk;

    void SetUp() override {
        h = std::make_unique<Engine::Testing::Harness>();
        Platform::NetworkReachability::SetForcedState(true);
        sdk = std::make_shared<ScriptedSdk>();
        Platform::Ads::MobileAds::SetInstance(sdk);
        SetCounters(0, 0, 0);
    }
    void TearDown() override {
        h.reset();
        Platform::NetworkReachability::SetForcedState(std::nullopt);
        Engine::Time::SetTimeScale(1);
    }

    QFX::Ads::AdsManager* Front() { return QFX::Ads::AdsManager::Instance(); }
    QFX::Ads::AdsAdmob* Admob() { return Front()->AdmobControl(); }
    // The front is up and its first loads have been answered.
    void StartLoaded() {
        Front();
        h->Step(3);
    }
};

} // namespace AdsTest
