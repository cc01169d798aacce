/*
 * Loads the push settings, installs the local messaging client and fetches the device token once
 * per run. The first Instance() call starts the fetch on the persistent host; CheckAndGetToken
 * starts a separate routine for each caller, which waits until the token is ready. The loaded
 * settings object holds the token and the ready flag both sides share.
 */
#include "QFXLib/NET/AnalyticsLib/FCM/PushMessageManager.h"

#include "Engine/Content/Assets.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Statics.h"
#include "Engine/Storage/Paths.h"
#include "Platform/Messaging/LocalPushMessagingClient.h"
#include "QFXLib/DDOL/DDOL.h"
#include "QFXLib/NET/AnalyticsLib/ReplayWait.h"

#include <memory>

namespace QFX::Messaging {

namespace {
struct State {
    bool initialized = false;
    std::shared_ptr<PushMessageManager> instance;
};
State state;
// Dropping the instance and the initialized flag makes the next run load the asset and fetch
// again.
const bool resetRegistered = (Engine::Statics::OnReset([] {
                                  state = State{};
                                  Platform::PushMessagingClient::SetDefault(nullptr);
                              }),
                              true);

void InitializeFCM() {
    (void)resetRegistered;
    if (Engine::Assets::FindFile(PushMessageManager::AssetName, {".json"}).empty()) {
        Engine::Log::Error(
            std::string("PushMessageManager: the \"") + PushMessageManager::AssetName +
            "\" asset is missing; create it in the content folder. No push token is requested.");
        return;
    }
    state.instance = Engine::Assets::LoadSettings<PushMessageManager>(PushMessageManager::AssetName);
    if (!state.instance)
        return;

    Platform::LocalPushMessagingClient::Config config;
    config.failTokenRequest = state.instance->failTokenRequest;
    config.dataFolder = Engine::Paths::PersistentDataPath();
    // Must precede the routine below, which takes the default client when it runs.
    Platform::PushMessagingClient::SetDefault(std::make_shared<Platform::LocalPushMessagingClient>(config));

    Common::DDOL::Instance()->StartRoutine(state.instance->GetTokenAsync(), "GetTokenAsync");
}
} // namespace

PushMessageManager* PushMessageManager::Instance() {
    if (!state.initialized) {
        // Set before the work, so a missing asset is reported once and not retried at each call.
        state.initialized = true;
        InitializeFCM();
    }
    return state.instance.get();
}

Engine::Routine PushMessageManager::GetTokenAsync() {
    isTokenReady = false;
    std::shared_ptr<Platform::PushMessagingClient> client = Platform::PushMessagingClient::Default();
    Platform::AsyncTask<std::string> task = client->GetTokenAsync();
    // A named awaiter: GCC 12 mishandles temporaries with non-trivial captures inside co_await.
    Engine::WaitUntil completed{[task, start = Analytics::CurrentFrame()] {
        return Analytics::AnswerDue(start) && (task.IsCompleted() || (Analytics::MayWaitForWorker(start) &&
                                                                      task.Wait(Analytics::ReplayWaitLimit)));
    }};
    co_await completed;
    if (task.IsFaulted()) {
        // Waiting callers stay unanswered: the device is not registered for house ads in this run.
        Engine::Log::Warning("PushMessageManager: no push token in this run: " + task.Error());
        co_return;
    }
    // Stored before the flag is raised, because waiting routines read the token as soon as they
    // see the flag.
    userToken = task.Result();
    isTokenReady = true;
}

void PushMessageManager::CheckAndGetToken(std::function<void(const std::string&)> onTokenReady) {
    Common::DDOL::Instance()->StartRoutine(WaitTokenAsync(std::move(onTokenReady)), "WaitTokenAsync");
}

Engine::Routine PushMessageManager::WaitTokenAsync(std::function<void(const std::string&)> onTokenReady) {
    // The condition reads this object, which therefore has to outlive the wait; the static state
    // holds it until the reset.
    co_await Engine::WaitUntil{[this] { return isTokenReady; }};
    if (onTokenReady)
        onTokenReady(userToken);
}

} // namespace QFX::Messaging
