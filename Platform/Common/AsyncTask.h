#pragma once
// The result of work that finishes on another thread. The worker completes it through an
// AsyncTaskSource; the main thread polls IsCompleted() once per frame, or registers continuations
// and calls Poll() every frame so they run on the main thread, never on the worker.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Platform {

template <class T> class AsyncTaskSource;

template <class T> class AsyncTask {
public:
    using Continuation = std::function<void(const AsyncTask<T>&)>;

    // An empty task never completes.
    AsyncTask() = default;

    bool IsValid() const { return state != nullptr; }
    // Finished, whether with a result or faulted.
    bool IsCompleted() const {
        return Read([](const State& s) { return s.status != Status::Running; });
    }
    bool IsFaulted() const {
        return Read([](const State& s) { return s.status == Status::Faulted; });
    }
    bool IsCompletedSuccessfully() const {
        return Read([](const State& s) { return s.status == Status::Succeeded; });
    }
    // The value of a task that succeeded; a default value otherwise.
    T Result() const {
        return Read([](const State& s) { return s.status == Status::Succeeded ? s.value : T{}; });
    }
    // What went wrong, for a faulted task; empty otherwise.
    std::string Error() const {
        return Read([](const State& s) { return s.error; });
    }

    // Queues a continuation; it runs inside a later Poll() on the polling thread, once.
    void ContinueWith(Continuation continuation) const {
        if (!state)
            return;
        std::lock_guard lock(state->mutex);
        state->continuations.push_back(std::move(continuation));
    }
    // Runs the queued continuations if the task has finished; true once it has finished.
    bool Poll() const {
        if (!state)
            return false;
        std::vector<Continuation> ready;
        {
            std::lock_guard lock(state->mutex);
            if (state->status == Status::Running)
                return false;
            ready.swap(state->continuations);
        }
        for (Continuation& continuation : ready)
            if (continuation)
                continuation(*this);
        return true;
    }
    // Blocks until the task finished or the time ran out; for shutdown and tests, not the frame loop.
    bool Wait(std::chrono::milliseconds timeout) const {
        if (!state)
            return false;
        std::unique_lock lock(state->mutex);
        return state->changed.wait_for(lock, timeout, [&] { return state->status != Status::Running; });
    }

private:
    friend class AsyncTaskSource<T>;
    enum class Status { Running, Succeeded, Faulted };
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        Status status = Status::Running;
        T value{};
        std::string error;
        std::vector<Continuation> continuations;
    };

    explicit AsyncTask(std::shared_ptr<State> state) : state(std::move(state)) {}

    template <class F> auto Read(F f) const -> decltype(f(std::declval<const State&>())) {
        if (!state)
            return f(State{});
        std::lock_guard lock(state->mutex);
        return f(*state);
    }

    std::shared_ptr<State> state;
};

// The worker's side of a task: completes it once; later calls are ignored.
template <class T> class AsyncTaskSource {
public:
    AsyncTaskSource() : state(std::make_shared<typename AsyncTask<T>::State>()) {}

    AsyncTask<T> Task() const { return AsyncTask<T>(state); }

    void SetResult(T value) {
        Finish([&](auto& s) {
            s.value = std::move(value);
            s.status = AsyncTask<T>::Status::Succeeded;
        });
    }
    void SetFault(std::string error) {
        Finish([&](auto& s) {
            s.error = std::move(error);
            s.status = AsyncTask<T>::Status::Faulted;
        });
    }

private:
    template <class F> void Finish(F f) {
        {
            std::lock_guard lock(state->mutex);
            if (state->status != AsyncTask<T>::Status::Running)
                return;
            f(*state);
        }
        state->changed.notify_all();
    }

    std::shared_ptr<typename AsyncTask<T>::State> state;
};

} // namespace Platform
