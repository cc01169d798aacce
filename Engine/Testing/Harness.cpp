/*
 * Builds a throwaway engine for one test and drives it frame by frame. The constructor points the
 * paths at a new temporary folder before it creates the runtime, and the destructor takes things
 * down with the runtime first. Pointer helpers all go through Inject, which converts a world point
 * to the screen and queues an event, then run one frame to let the engine handle it.
 */
#include "Engine/Testing/Harness.h"

#include "Engine/Content/Assets.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Statics.h"
#include "Engine/Render/Camera.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Storage/Paths.h"

#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace Engine::Testing {

Harness::Harness(HarnessOptions options) {
    std::string pattern = (std::filesystem::temp_directory_path() / "borrik-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the string must be writable and holds the
    // real folder name afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary data folder");
    dataDir = pattern;
    Paths::SetPersistentDataPath(dataDir);
    Paths::SetContentPath(options.contentDir.empty() ? std::string(BORRIK_SOURCE_DIR) + "/Content"
                                                     : options.contentDir);
    // Assets cached by an earlier harness may come from another content folder.
    Assets::ClearCache();
    RuntimeOptions ro;
    ro.seed = options.seed;
    runtime = std::make_unique<Runtime>(backend, ro);
    ObjectLoader::Install();
    if (options.withCamera) {
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->GetTransform()->SetPosition({0, 0, -10});
        cam->AddComponent<Camera>();
        // Keeps the camera across LoadScene, so pointer conversion still works in the new scene.
        GameObject::DontDestroyOnLoad(cam);
    }
}

Harness::~Harness() {
    // The runtime goes while the process-wide instances and cached assets it may use still exist.
    runtime.reset();
    Statics::ResetAll();
    Assets::ClearCache();
    std::error_code ec;
    // The error_code form does not throw on a file system error, which would end the process
    // inside a destructor.
    std::filesystem::remove_all(dataDir, ec);
}

bool Harness::LoadScene(std::string_view name) {
    return runtime->Scenes().LoadSceneNow(name);
}

GameObject* Harness::Instantiate(std::string_view templateName, Transform* parent) {
    return ObjectLoader::Instantiate(templateName, parent);
}

GameObject* Harness::Find(std::string_view path) {
    return runtime->Scenes().Find(path);
}

void Harness::Step(int frames) {
    for (int i = 0; i < frames; ++i)
        runtime->Frame();
}

void Harness::Seconds(float seconds) {
    // The small slack avoids an extra frame from rounding: 0.1f widens to about 0.1000000015,
    // which a clock standing at 0.1 has not reached.
    double until = Time::RealtimeSinceStartup() + seconds - 1e-6;
    while (Time::RealtimeSinceStartup() < until)
        runtime->Frame();
}

void Harness::Inject(Backend::PlatformEvent::Kind kind, Vector2 world, int pointerId) {
    Camera* cam = Camera::Main();
    // Without a main camera the point is taken as screen coordinates unchanged.
    Vector2 screen = cam ? cam->WorldToScreenPoint({world.x, world.y, 0}) : world;
    runtime->InjectEvent({kind, pointerId, screen});
    // One point is kept for all pointers, and Release reuses it because it takes no position.
    lastWorld = world;
}

void Harness::Press(Vector2 world, int pointerId) {
    Inject(Backend::PlatformEvent::Kind::PointerDown, world, pointerId);
    Step();
}

void Harness::Move(Vector2 world, int pointerId) {
    Inject(Backend::PlatformEvent::Kind::PointerMove, world, pointerId);
    Step();
}

void Harness::Release(int pointerId) {
    Inject(Backend::PlatformEvent::Kind::PointerUp, lastWorld, pointerId);
    Step();
}

// Takes two frames, so the press and the release are never seen in the same one.
void Harness::Tap(Vector2 world) {
    Press(world);
    Release();
}

Vector2 Harness::CentreOf(const GameObject& object) {
    // A rect's centre can differ from its transform position, which follows the pivot.
    if (RectTransform* rt = object.GetRectTransform())
        return rt->WorldRect().Center();
    Vector3 p = object.GetTransform()->Position();
    return {p.x, p.y};
}

void Harness::TapObject(std::string_view path) {
    GameObject* o = Find(path);
    if (!o)
        throw std::runtime_error("no object at " + std::string(path));
    Tap(CentreOf(*o));
}

void Harness::Drag(Vector2 from, Vector2 to, int steps) {
    Press(from);
    // Starts at 1 because Press already covered the start point. From x 0 to 10 in 4 steps, the
    // moves go to 2.5, 5, 7.5 and 10.
    for (int i = 1; i <= steps; ++i)
        Move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    Release();
}

} // namespace Engine::Testing
