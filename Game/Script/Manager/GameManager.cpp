/*
 * Applies the frame-rate and sleep settings, remembers the locked item tapped last and saves local
 * data on destruction and on quit. The item arrives through the OnLockClick event, listened to
 * from OnStart until OnDestroy, and stays in public fields for other code to read.
 */
#include "Game/Script/Manager/GameManager.h"

#include "DefaultAssets/Data/LocalDataManager.h"
#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Statics.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Scene/GameObject.h"
#include "Game/Script/Manager/GameAnalytics.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"

ENGINE_COMPONENT(GameManager, "GameManager");

namespace {
Engine::Ref<GameManager> instance;
const bool resetRegistered = (Engine::Statics::OnReset([] { instance.Reset(); }), true);
} // namespace

GameManager* GameManager::Instance() {
    return instance.Get();
}

void GameManager::OnCreate() {
    (void)resetRegistered;
    // Just the first manager becomes the instance and survives scene loads; the display settings
    // below are applied by every manager created.
    if (!instance) {
        instance = this;
        Engine::GameObject::DontDestroyOnLoad(gameObject);
    }
    Engine::Time::SetVSyncCount(0);
    // The target follows the display: a 60 Hz screen gives 60 frames per second.
    Engine::Time::SetTargetFrameRate(Engine::Runtime::Current().GetBackend().RefreshRate());
    Engine::Time::SetSleepTimeout(Engine::Time::NeverSleep);
}

void GameManager::OnStart() {
    QFX::EventDispatcher::Instance().RegisterListener<EventKey::OnLockClick>(
        Engine::MakeCallback(this, &GameManager::OnLockClick));
}

void GameManager::OnLockClick(const EventKey::OnLockClick& data) {
    // Each tap overwrites the one before, so id and cost belong to the same item.
    idItem = data.id;
    costItem = data.cost;
}

void GameManager::InitService() {
    GameAnalytics::InitAnalytics();
}

void GameManager::OnDestroy() {
    // The dispatcher outlives every scene: a listener left behind would be called on freed memory.
    QFX::EventDispatcher::Instance().RemoveListener<EventKey::OnLockClick>(
        Engine::MakeCallback(this, &GameManager::OnLockClick));
    // Covers a manager that goes away while the app keeps running; OnAppQuit covers quitting.
    SaveProgress();
}

void GameManager::OnAppQuit() {
    SaveProgress();
}

void GameManager::SaveProgress() {
    LocalDataManager::Instance()->SaveLocalData();
}
