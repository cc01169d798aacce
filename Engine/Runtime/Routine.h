/*
 * Defines the coroutine type for timed routines and the waits it can await. A wait does no waiting
 * itself: on suspension it writes a kind, and a due time or condition, into the routine's promise,
 * and whoever steps the routine reads them to decide when to resume. Awaiting another routine
 * links it as a child in the same promise, so nested routines form a chain whose innermost member
 * holds the actual wait.
 */
#pragma once
// Timed routines as C++20 coroutines. A routine is a function returning Routine that co_awaits the
// waits below; a component hosts it (Component::StartRoutine). It runs at once up to its first wait,
// then the frame loop resumes it when the wait is over.
//
//   Engine::Routine Blink() {
//       co_await Engine::WaitSeconds(0.5f);
//       co_await Engine::WaitUntil([this] { return ready; });
//   }

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace Engine {

// Names a started routine by number, so it can outlive the routine without dangling; id 0 means
// none.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind { None, Frame, EndOfFrame, GameSeconds, RealSeconds, Until, Child };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;
        std::function<bool()> condition;
        // A bare handle that owns the nested routine without a destructor to free it: whoever
        // destroys this frame must destroy the child too.
        std::coroutine_handle<promise_type> child;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        // The body does not run when the routine is called, only at the first resume.
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Keeps the finished frame in place so that done() can still be asked; the owner destroys
        // it.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // An exception that leaves a routine ends the program.
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle)
                handle.destroy();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle)
            handle.destroy();
    }

    // Hands the frame to the caller, who must destroy it; this object is left empty.
    Handle Release() { return std::exchange(handle, {}); }
    bool Valid() const { return static_cast<bool>(handle); }

    // Awaiting a routine runs it as a nested step of the awaiting one.
    bool await_ready() const noexcept { return !handle; }
    // Takes the frame out of the temporary Routine, which would otherwise destroy it. The child is
    // only linked here; the code that resumed the parent starts it. An empty routine never gets
    // this far.
    template <class P> void await_suspend(std::coroutine_handle<P> parent) {
        parent.promise().wait = WaitKind::Child;
        parent.promise().child = Release();
    }
    void await_resume() const noexcept {}

private:
    Handle handle;
};

// Time sources the waits read; the frame loop sets them.
struct RoutineClock {
    static double GameTime();
    static double RealTime();
};

// The due time is fixed on suspension: 0.5 seconds awaited at game time 2.0 are over at 2.5. Zero
// seconds still suspend.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = WaitKind::GameSeconds;
        h.promise().until = RoutineClock::GameTime() + seconds;
    }
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = WaitKind::RealSeconds;
        h.promise().until = RoutineClock::RealTime() + seconds;
    }
    void await_resume() const noexcept {}
};

struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { h.promise().wait = WaitKind::Frame; }
    void await_resume() const noexcept {}
};

struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { h.promise().wait = WaitKind::EndOfFrame; }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    // A condition that already holds does not suspend at all.
    bool await_ready() const { return condition && condition(); }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = WaitKind::Until;
        h.promise().condition = std::move(condition);
    }
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> condition;
    bool await_ready() const { return !condition || !condition(); }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = WaitKind::Until;
        // Stored negated, so it shares the Until kind. An empty condition never reaches this
        // point, so c can be called.
        h.promise().condition = [c = std::move(condition)] { return !c(); };
    }
    void await_resume() const noexcept {}
};

} // namespace Engine
