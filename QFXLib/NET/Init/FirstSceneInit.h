#pragma once
// The start-up object of the first scene: fixes the frame rate, brings up the persistent host,
// keeps the engine's own usage statistics off, waits for the analytics client's dependency check,
// makes sure the analytics front and the push-messaging manager exist, then loads the next scene.

#include "Engine/Core/Callback.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/Component.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace QFX::Common {

class FirstSceneInit : public Engine::Component {
public:
    // Scene to load when start-up is done; empty stays in the first scene.
    std::string nextScene;

    static void Describe(Engine::Fields<FirstSceneInit>& f) {
        f.Field("nextScene", &FirstSceneInit::nextScene);
    }

    // Called once during start-up, before the dependency check starts.
    Engine::Event<>& OnSetup() { return onSetup; }
    bool IsDone() const { return isDone->done.load(); }

    // Starts the analytics client's dependency check; its answer sets the done flag.
    void InitAnalytics();
    Engine::Routine WaitInitDone();

protected:
    void OnStart() override;

private:
    Engine::Event<> onSetup;
    // Written once by the check's worker thread, read by the main thread every frame. Shared so a
    // late answer after this object is gone writes into live memory.
    struct DoneFlag {
        std::atomic<bool> done{false};
        std::mutex mutex; // only for waking a fixed-step run's wait
        std::condition_variable changed;
        void Set();
        bool Check(std::uint64_t startFrame);
    };
    std::shared_ptr<DoneFlag> isDone = std::make_shared<DoneFlag>();
};

} // namespace QFX::Common
