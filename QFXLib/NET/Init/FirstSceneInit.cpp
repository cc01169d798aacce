/*
 * Runs start-up as a chain: OnStart does the immediate set-up and starts the dependency check,
 * whose worker thread raises a shared flag, and the WaitInitDone routine polls that flag before it
 * goes on. The routine then asks for the analytics and the messaging managers in turn, and ends
 * without loading the next scene if either is null. Handlers must be added to the set-up event
 * before OnStart runs.
 */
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
#include "QFXLib/NET/AnalyticsLib/ReplayWait.h"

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
    // The client made above is the platform's default app instance, already initialised, so an
    // "available" answer needs nothing more here.
    client->CheckDependenciesAsync([done = isDone](const std::string& status) {
        Engine::Log::Info("Analytics dependency status: " + status);
        // A bad status is only logged; the flag is still raised below, so start-up goes on.
        if (std::string_view(status) != Platform::DependencyStatus::Available)
            Engine::Log::Error("Could not resolve all analytics dependencies: " + status);
        done->Set();
    });
}

void FirstSceneInit::DoneFlag::Set() {
    {
        // Storing under the mutex keeps the change from falling between a waiter's test and its
        // sleep, where the notify would be lost.
        std::lock_guard lock(mutex);
        done.store(true);
    }
    changed.notify_all();
}

bool FirstSceneInit::DoneFlag::Check(std::uint64_t startFrame) {
    // If a fixed-step run starts waiting in frame 10, a check in frame 10 is false even when the
    // answer is in; from frame 11 on it may block for up to 2000 ms.
    if (!Analytics::AnswerDue(startFrame))
        return false;
    if (done.load())
        return true;
    if (!Analytics::MayWaitForWorker(startFrame))
        return false;
    std::unique_lock lock(mutex);
    // On timeout this returns the flag's value, so after a false the next check waits again.
    return changed.wait_for(lock, Analytics::ReplayWaitLimit, [this] { return done.load(); });
}

Engine::Routine FirstSceneInit::WaitInitDone() {
    // A named awaiter: GCC 12 mishandles temporaries with non-trivial captures inside co_await.
    Engine::WaitUntil answered{
        [done = isDone, start = Analytics::CurrentFrame()] { return done->Check(start); }};
    co_await answered;

    Analytics::GAManager* analytics = Analytics::GAManager::Instance();
    if (!analytics) {
        Engine::Log::Warning("FirstSceneInit: start-up stops here: the \"GA setting\" asset is required");
        co_return;
    }
    analytics->Preload();

    Messaging::PushMessageManager* messaging = Messaging::PushMessageManager::Instance();
    if (!messaging) {
        Engine::Log::Warning("FirstSceneInit: start-up stops here: the \"FCM setting\" asset is required");
        co_return;
    }
    messaging->Preload();

    if (!nextScene.empty())
        Engine::Runtime::Current().Scenes().LoadScene(nextScene);
}

} // namespace QFX::Common
