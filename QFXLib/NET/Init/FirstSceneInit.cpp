#include "QFXLib/NET/Init/FirstSceneInit.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Runtime/Time.h"
#include "QFXLib/DDOL/DDOL.h"
#include "QFXLib/NET/AnalyticsLib/AnalyticsService.h"
#include "QFXLib/NET/AnalyticsLib/EngineUsageAnalytics.h"
#include "QFXLib/NET/AnalyticsLib/FCM/PushMessageManager.h"
#include "QFXLib/NET/AnalyticsLib/GA/GAManager.h"

ENGINE_COMPONENT(QFX::Common::FirstSceneInit, "FirstSceneInit");

namespace QFX::Common {

void FirstSceneInit::OnStart() {
    Engine::Time::SetTargetFrameRate(60);
    DDOL::Instance()->Preload();
    if (!onSetup.Empty())
        onSetup.Invoke();
    Analytics::EngineUsageAnalytics::SwitchOff();
    InitAnalytics();
    StartRoutine(WaitInitDone(), "WaitInitDone");
}

void FirstSceneInit::InitAnalytics() {
    // The check answers on a worker thread: it may only log and raise the flag.
    std::shared_ptr<Platform::AnalyticsClient> client = Analytics::AnalyticsService::Client();
    client->CheckDependenciesAsync([done = isDone](std::string status) {
        Engine::Log::Info("Analytics dependency status: " + status);
        if (status != Platform::DependencyStatus::Available)
            Engine::Log::Error("Could not resolve all analytics dependencies: " + status);
        else
            Analytics::AnalyticsService::Client(); // the default app instance, made on the main thread
                                                   // already
        done->store(true);
    });
}

Engine::Routine FirstSceneInit::WaitInitDone() {
    co_await Engine::WaitUntil{[done = isDone] { return done->load(); }};

    Analytics::GAManager* analytics = Analytics::GAManager::Instance();
    if (!analytics) {
        Engine::Log::Error("FirstSceneInit: start-up stops here: the \"GA setting\" asset is required");
        co_return;
    }
    analytics->Preload();

    Messaging::PushMessageManager* messaging = Messaging::PushMessageManager::Instance();
    if (!messaging) {
        Engine::Log::Error("FirstSceneInit: start-up stops here: the \"FCM setting\" asset is required");
        co_return;
    }
    messaging->Preload();

    if (!nextScene.empty())
        Engine::Runtime::Current().Scenes().LoadScene(nextScene);
}

} // namespace QFX::Common
