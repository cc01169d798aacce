#pragma once
// Boots the engine in-process on the null backend for a test: a fresh runtime, a temporary data
// folder, the repository's content. Load a scene or a template, advance frames or seconds, press and
// drag at objects or points, read the log. Tearing it down resets every process-wide instance.

#include "Engine/Backend/Null/NullBackend.h"
#include "Engine/Core/Log.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Scene/GameObject.h"

#include <memory>
#include <string>
#include <string_view>

namespace Engine::Testing {

struct HarnessOptions {
    std::string contentDir; // empty: the repository's Content/
    std::uint64_t seed = 1;
    bool withCamera = true; // an orthographic main camera at (0, 0, -10), size 5
};

class Harness {
public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    Runtime& GetRuntime() { return *runtime; }
    Backend::NullBackend& GetBackend() { return backend; }
    LogCapture& Log() { return log; }
    const std::string& DataDir() const { return dataDir; }

    bool LoadScene(std::string_view name);
    GameObject* Instantiate(std::string_view templateName, Transform* parent = nullptr);
    GameObject* Find(std::string_view path);

    void Step(int frames = 1);
    // Advances real time by at least `seconds` in fixed steps.
    void Seconds(float seconds);

    // Pointer input at world points (converted through the main camera) or at objects' centres.
    void Press(Vector2 world, int pointerId = 0);
    void Move(Vector2 world, int pointerId = 0);
    void Release(int pointerId = 0);
    void Tap(Vector2 world);
    void TapObject(std::string_view path);
    // Presses at `from`, moves in `steps` frames to `to`, releases.
    void Drag(Vector2 from, Vector2 to, int steps = 10);
    static Vector2 CentreOf(const GameObject& object);

private:
    void Inject(Backend::PlatformEvent::Kind kind, Vector2 world, int pointerId);

    LogCapture log;
    Backend::NullBackend backend;
    std::string dataDir;
    std::unique_ptr<Runtime> runtime;
    Vector2 lastWorld;
};

} // namespace Engine::Testing
