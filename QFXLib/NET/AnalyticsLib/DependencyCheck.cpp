#include "QFXLib/NET/AnalyticsLib/DependencyCheck.h"

#include "QFXLib/DDOL/DDOL.h"
#include "QFXLib/NET/AnalyticsLib/AnalyticsService.h"
#include "QFXLib/NET/AnalyticsLib/ReplayWait.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace QFX::Analytics {
namespace {

// Written once by the worker, read by the main thread. Shared, so an answer that comes after the
// host is gone still writes into live memory.
struct Answer {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<std::string> status;

    void Set(std::string value) {
        {
            std::lock_guard lock(mutex);
            status = std::move(value);
        }
        changed.notify_all();
    }
    bool Check(std::uint64_t startFrame) {
        if (!AnswerDue(startFrame))
            return false;
        std::unique_lock lock(mutex);
        if (status || !MayWaitForWorker(startFrame))
            return status.has_value();
        return changed.wait_for(lock, ReplayWaitLimit, [this] { return status.has_value(); });
    }
    std::string Status() {
        std::lock_guard lock(mutex);
        return status.value_or(std::string{});
    }
};

Engine::Routine AwaitAnswer(std::shared_ptr<Answer> answer, std::uint64_t startFrame,
                            std::function<void(const std::string&)> onAnswered) {
    // A named awaiter: GCC 12 mishandles temporaries with non-trivial captures inside co_await.
    Engine::WaitUntil answered{[answer, startFrame] { return answer->Check(startFrame); }};
    co_await answered;
    if (onAnswered)
        onAnswered(answer->Status());
}

} // namespace

void DependencyCheck::Start(std::function<void(const std::string& status)> onAnswered) {
    auto answer = std::make_shared<Answer>();
    const std::uint64_t startFrame = CurrentFrame();
    AnalyticsService::Client()->CheckDependenciesAsync(
        [answer](std::string status) { answer->Set(std::move(status)); });
    Common::DDOL::Instance()->StartRoutine(AwaitAnswer(answer, startFrame, std::move(onAnswered)),
                                           "AnalyticsDependencyCheck");
}

} // namespace QFX::Analytics
