#pragma once
// The engine instance: owns the scenes, runs the frame loop and the components' hooks, the timed
// routines and the deferred destruction. One runtime exists at a time (the app's, or a test's).

#include "Engine/Backend/Backend.h"
#include "Engine/Runtime/Routine.h"
#include "Engine/Scene/SceneManager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Component;
class GameObject;

// Where subsystems plug into the frame: Input after the platform events, AfterUpdate after the
// every-frame hooks and routines (tweens), Render before drawing, EndOfFrame last.
enum class FramePhase { Input, AfterUpdate, BeforeRender, EndOfFrame };

struct RuntimeOptions {
    bool headless = true;
    std::uint64_t seed = 1;
    // Seconds per frame; 0 measures real time (a window). Headless runs use 1/60.
    float fixedStep = 1.0f / 60.0f;
    // Draw every frame. A headless run draws only when a picture is asked for (a screenshot), since
    // nobody sees the frames and software drawing costs most of such a run.
    bool drawEveryFrame = true;
};

class Runtime {
public:
    Runtime(Backend::Backend& backend, RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool Exists();

    SceneManager& Scenes() { return *scenes; }
    Backend::Backend& GetBackend() { return backend; }
    const RuntimeOptions& Options() const { return options; }
    std::mt19937_64& Random() { return random; }

    // Subsystems that live for every runtime register their per-frame work once, at start-up.
    static void RegisterFrameHook(FramePhase phase, std::string name, std::function<void(Runtime&)> hook);
    // Per-runtime hook (tests, the script driver); returns an id for removal.
    int AddFrameHook(FramePhase phase, std::function<void(Runtime&)> hook);
    void RemoveFrameHook(int id);

    // Platform events of this frame (after the backend's and the injected ones).
    const std::vector<Backend::PlatformEvent>& FrameEvents() const { return frameEvents; }
    // Queues an event as if the platform had sent it (scripts and tests drive the app this way).
    void InjectEvent(Backend::PlatformEvent e) { injected.push_back(e); }

    // Draws the current state now (before a screenshot when frames are not drawn as they go).
    void Draw() { backend.Render(*this); }

    // One frame of `realDelta` seconds (1/60 s when negative). A fixed-step run always advances by
    // its step, so no clock a component reads depends on how long the frame really took.
    void Frame(float realDelta = -1);
    std::uint64_t FrameIndex() const { return frameIndex; }

    // App signals.
    void SetPaused(bool paused);
    bool Paused() const { return paused; }
    void RequestQuit() { quitRequested = true; }
    bool QuitRequested() const { return quitRequested; }
    // Runs the quit hooks once, then destroys every object (their destroy hooks run).
    void Quit();
    bool HasQuit() const { return hasQuit; }

    // Routines (Component forwards here).
    RoutineHandle StartRoutine(Component* host, Routine routine, std::string name);
    void StopRoutine(RoutineHandle handle);
    void StopRoutines(const Component* host, std::string_view name);
    void StopAllRoutines(const Component* host);
    std::size_t RoutineCount() const;

    // Deferred destruction (GameObject forwards here).
    void ScheduleDestroy(Object* object, float delaySeconds);
    void DestroyNow(Object* object);
    void Graveyard(std::unique_ptr<Object> object) { graveyard.push_back(std::move(object)); }

private:
    struct RoutineEntry;
    struct HookEntry {
        int id;
        FramePhase phase;
        std::function<void(Runtime&)> hook;
    };

    void RunHooks(FramePhase phase);
    void CollectComponents(std::vector<Component*>& out);
    void StepRoutines(bool endOfFrame);
    void ApplyDestroys();
    void FreeGraveyard();
    void DestroyAllObjects();

    Backend::Backend& backend;
    RuntimeOptions options;
    std::unique_ptr<SceneManager> scenes;
    std::mt19937_64 random;
    std::vector<HookEntry> hooks;
    int nextHookId = 1;
    std::uint64_t frameIndex = 0;
    bool paused = false;
    bool quitRequested = false;
    bool hasQuit = false;
    bool inFrame = false;

    std::vector<std::unique_ptr<RoutineEntry>> routines;
    std::uint64_t nextRoutineId = 1;

    struct DelayedDestroy {
        Object* object;
        LifeTokenPtr life;
        double due;
    };
    std::vector<DelayedDestroy> delayedDestroys;
    // Destroys asked for may wait across the end of a frame (asked between frames, or when the
    // engine quits with some pending): each keeps its object's life token.
    struct PendingDestroy {
        Object* object;
        LifeTokenPtr life;
    };
    std::vector<PendingDestroy> pendingDestroys;
    std::vector<std::unique_ptr<Object>> graveyard;
    std::vector<Component*> frameComponents;
    std::vector<Backend::PlatformEvent> frameEvents;
    std::vector<Backend::PlatformEvent> injected;
};

} // namespace Engine
