/*
 * Drives the running game: each Frame() advances time, takes in events, starts and updates
 * components, steps routines, renders, and then applies destroys and a pending scene load.
 * Destruction has two stages: hooks run and the object leaves its tree, while its memory moves to
 * a graveyard freed at the end of the frame, so raw pointers collected earlier in the frame stay
 * valid. Routines are kept in a list of entries; a stopped or finished one only has its handle
 * emptied, and StepRoutines() erases it later.
 */
#include "Engine/Runtime/Runtime.h"

#include "Engine/Core/Log.h"
#include "Engine/Input/EventSystem.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Lifecycle.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Storage/SettingsStore.h"
#include "Engine/Tween/Manager.h"

#include <algorithm>

namespace Engine {
namespace {

// The newest runtime, set by the constructor and cleared only by the destructor of that same
// runtime.
Runtime* current = nullptr;

struct GlobalHook {
    FramePhase phase;
    std::string name;
    std::function<void(Runtime&)> hook;
};

// A local static is built on first use, so hooks can be registered from static initialisers in
// other source files.
std::vector<GlobalHook>& GlobalHooks() {
    static std::vector<GlobalHook> hooks;
    return hooks;
}

// Frees a routine with everything nested in it, innermost first, since a nested routine may refer
// to locals of the one awaiting it.
void DestroyChain(Routine::Handle h) {
    if (!h)
        return;
    DestroyChain(h.promise().child);
    h.promise().child = {};
    h.destroy();
}

// Resumes h; if it now awaits a routine that has not begun, starts that at once (a nested routine
// runs up to its first wait in the same step), and if that one finishes right away, continues h.
void ResumeAndKick(Routine::Handle h) {
    h.resume();
    while (!h.done() && h.promise().wait == WaitKind::Child && h.promise().child) {
        Routine::Handle child = h.promise().child;
        ResumeAndKick(child);
        if (!child.done())
            return;
        // The finished child is destroyed and unlinked before h goes on, so that DestroyChain()
        // cannot reach it again. h may then await another routine, which the loop starts in turn.
        child.destroy();
        h.promise().child = {};
        h.promise().wait = WaitKind::None;
        h.resume();
    }
}

} // namespace

// One started routine. The handle is the outermost of its chain, and an empty one marks an entry
// to be erased. hostLife tells whether the host is gone without touching the host pointer. While
// running is set the frames are executing and must not be destroyed, so a stop is only noted in
// stopRequested.
struct Runtime::RoutineEntry {
    std::uint64_t id;
    Routine::Handle handle;
    Component* host;
    LifeTokenPtr hostLife;
    std::string name;
    std::int64_t lastFrame;
    bool running = false;
    bool stopRequested = false;
};

Runtime::Runtime(Backend::Backend& b, RuntimeOptions o)
    : backend(b), options(o), scenes(std::make_unique<SceneManager>()), random(o.seed) {
    if (current)
        Log::Error("A second engine runtime was created while one is running; the newest one is current");
    current = this;
    Time::Reset();
    // The tweens' random source (shake directions) follows the run's seed like everything else,
    // so a run with the same seed shakes the same way.
    Tween::Manager::Default().SetRandomSeed(static_cast<std::uint32_t>(o.seed ^ (o.seed >> 32)));
}

Runtime::~Runtime() {
    // Tear down without quit hooks: destroy hooks run, then memory goes.
    DestroyAllObjects();
    // Destroying a frame runs the destructors of its locals; the objects destroyed just above are
    // still in the graveyard then, so such a local can still reach its host.
    for (auto& r : routines)
        DestroyChain(r->handle);
    routines.clear();
    graveyard.clear();
    EventSystem::Reset();
    // Cleared last, so destroy hooks can still use Current().
    if (current == this)
        current = nullptr;
}

// Needs a living runtime, as the pointer is not checked; ask Exists() when unsure.
Runtime& Runtime::Current() {
    return *current;
}
bool Runtime::Exists() {
    return current != nullptr;
}

// Global hooks belong to the program rather than to one runtime: they run for whichever runtime is
// in the phase.
void Runtime::RegisterFrameHook(FramePhase phase, std::string name, std::function<void(Runtime&)> hook) {
    GlobalHooks().push_back({phase, std::move(name), std::move(hook)});
}

int Runtime::AddFrameHook(FramePhase phase, std::function<void(Runtime&)> hook) {
    hooks.push_back({nextHookId, phase, std::move(hook)});
    return nextHookId++;
}

void Runtime::RemoveFrameHook(int id) {
    std::erase_if(hooks, [id](const HookEntry& h) { return h.id == id; });
}

// Global hooks come first, then this runtime's own, each in the order added. The global list is
// walked in place, so a hook must not register another global hook while it runs.
void Runtime::RunHooks(FramePhase phase) {
    for (auto& g : GlobalHooks())
        if (g.phase == phase)
            g.hook(*this);
    // A copy, so that a hook may add or remove hooks. One added now waits for the next run of the
    // phase; one removed now still runs this time.
    auto snapshot = hooks;
    for (auto& h : snapshot)
        if (h.phase == phase)
            h.hook(*this);
}

// Walks the trees depth first with an explicit stack. Roots and children are pushed in reverse so
// that they pop in their own order, and an inactive or doomed object is skipped with its whole
// subtree.
void Runtime::CollectComponents(std::vector<Component*>& out) {
    out.clear();
    std::vector<GameObject*> stack;
    for (Scene* s : scenes->LoadedScenes()) {
        for (auto it = s->roots.rbegin(); it != s->roots.rend(); ++it)
            stack.push_back(it->get());
        // Persistent roots first, then the scene's, each in tree order.
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (!o->activeSelf || o->destroyPending)
                continue;
            for (auto& c : o->components)
                if (c->enabled && c->created)
                    out.push_back(c.get());
            for (auto it = o->children.rbegin(); it != o->children.rend(); ++it)
                stack.push_back(it->get());
        }
    }
}

// Without a fixed step, a negative delta is replaced by a sixtieth of a second, while zero is kept
// and time stands still.
void Runtime::Frame(float realDelta) {
    // A fixed-step run replays exactly only if every clock moves by the step, whatever a caller
    // measured: the delta given is for runs that follow real time.
    if (options.fixedStep > 0)
        realDelta = options.fixedStep;
    else if (realDelta < 0)
        realDelta = 1.0f / 60.0f;
    Time::Advance(realDelta);
    inFrame = true;

    frameEvents.clear();
    backend.PollEvents(frameEvents);
    // Injected events follow the platform's own and are used for one frame only.
    frameEvents.insert(frameEvents.end(), injected.begin(), injected.end());
    injected.clear();
    for (const auto& e : frameEvents) {
        using Kind = Backend::PlatformEvent::Kind;
        if (e.kind == Kind::Quit)
            RequestQuit();
        else if (e.kind == Kind::Pause)
            SetPaused(true);
        else if (e.kind == Kind::Resume)
            SetPaused(false);
    }
    EventSystem::Process(*this);
    RunHooks(FramePhase::Input);

    // Due objects join the normal destroy queue, so they die at the end of this frame and not
    // here. The entry's token is reset so that the erase below drops it.
    for (auto& d : delayedDestroys)
        if (IsAlive(d.life) && Time::TimeSinceStart() >= d.due) {
            pendingDestroys.push_back({d.object, d.life});
            d.life.reset();
        }
    std::erase_if(delayedDestroys, [](const DelayedDestroy& d) { return !IsAlive(d.life); });

    // One list serves start, update and late update. A component created during the frame is not
    // in it and starts in the next frame.
    CollectComponents(frameComponents);
    // Every start hook runs before the first update, so an update can rely on components that
    // started in the same frame. The active check is repeated for each call because an earlier
    // hook may have switched the component off.
    for (std::size_t i = 0; i < frameComponents.size(); ++i) {
        Component* c = frameComponents[i];
        if (!c->started && c->IsActiveAndEnabled()) {
            c->started = true;
            c->OnStart();
        }
    }
    for (std::size_t i = 0; i < frameComponents.size(); ++i) {
        Component* c = frameComponents[i];
        if (c->started && c->IsActiveAndEnabled())
            c->OnUpdate();
    }
    // Ordinary waits end here, between update and late update; end-of-frame waits end in the
    // second call, after rendering.
    StepRoutines(false);
    RunHooks(FramePhase::AfterUpdate);
    for (std::size_t i = 0; i < frameComponents.size(); ++i) {
        Component* c = frameComponents[i];
        if (c->started && c->IsActiveAndEnabled())
            c->OnLateUpdate();
    }
    RunHooks(FramePhase::BeforeRender);
    if (options.drawEveryFrame)
        backend.Render(*this);
    StepRoutines(true);
    RunHooks(FramePhase::EndOfFrame);

    // Objects doomed during the frame go before a new scene comes in; the second call takes those
    // queued by the load itself. Memory is freed only after both.
    ApplyDestroys();
    scenes->ApplyPendingLoad();
    ApplyDestroys();
    FreeGraveyard();
    ++frameIndex;
    inFrame = false;
}

void Runtime::SetPaused(bool p) {
    if (paused == p)
        return;
    paused = p;
    // A phone may end a backgrounded app without warning: keep the settings on disk first.
    if (p)
        SettingsStore::Instance().Save();
    // A local list, because a component may call this while Frame() is still walking
    // frameComponents.
    std::vector<Component*> list;
    CollectComponents(list);
    for (Component* c : list)
        if (c->IsActiveAndEnabled())
            c->OnAppPause(p);
}

void Runtime::Quit() {
    if (hasQuit)
        return;
    // Set before the hooks run, so a quit hook that calls Quit() again returns at once.
    hasQuit = true;
    std::vector<Component*> list;
    CollectComponents(list);
    for (Component* c : list)
        if (c->IsActiveAndEnabled())
            c->OnAppQuit();
    // The engine destroys every object when the app quits, so their destroy hooks run too.
    DestroyAllObjects();
    FreeGraveyard();
}

void Runtime::DestroyAllObjects() {
    // Destroy hooks may create objects (a save that brings up its manager); those go in the next
    // pass. A few passes bound a hook that keeps creating.
    for (int pass = 0; pass < 8; ++pass) {
        bool any = false;
        for (Scene* s : scenes->LoadedScenes()) {
            // The roots are taken out first, so objects created by a hook land in an empty list
            // and are found by the next pass.
            auto roots = std::move(s->roots);
            s->roots.clear();
            for (auto& root : roots) {
                any = true;
                Lifecycle::Destroy(root.get());
                graveyard.push_back(std::move(root));
            }
        }
        if (!any)
            return;
    }
    Log::Error("Objects kept being created while the engine shut down; the last ones were dropped unhooked");
    for (Scene* s : scenes->LoadedScenes()) {
        for (auto& root : s->roots)
            graveyard.push_back(std::move(root));
        s->roots.clear();
    }
}

// Runs the routine up to its first wait before returning. An empty routine or a host that is not
// live gives an empty handle, and the routine's frame is freed without having run.
RoutineHandle Runtime::StartRoutine(Component* host, Routine routine, std::string name) {
    if (!routine.Valid() || !IsLive(host))
        return {};
    if (!host->GetGameObject() || !host->GetGameObject()->ActiveInHierarchy()) {
        Log::Error("Routine '" + name + "' could not start: its host '" + host->GetGameObject()->Path() +
                   "' is inactive");
        return {};
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutineId++;
    entry->handle = routine.Release();
    entry->host = host;
    entry->hostLife = host->Life();
    // During frame 6 this gives 6, so the routine is first resumed in frame 7. After frame 6 has
    // ended the index is already 7, and 7 - 1 lets frame 7 resume it.
    entry->name = std::move(name);
    // Started between frames, it belongs to the frame that ended, so the next frame resumes it.
    entry->lastFrame =
        inFrame ? static_cast<std::int64_t>(frameIndex) : static_cast<std::int64_t>(frameIndex) - 1;
    // The body may start more routines and make the vector grow; the entry itself stays where it
    // is, so this pointer holds.
    RoutineEntry* raw = entry.get();
    routines.push_back(std::move(entry));
    RoutineHandle handle{raw->id};
    raw->running = true;
    ResumeAndKick(raw->handle);
    raw->running = false;
    // A stop asked for by the body was only noted while it ran, and is carried out now. The
    // returned handle then names a routine that is already over.
    if (raw->handle.done() || raw->stopRequested) {
        DestroyChain(raw->handle);
        raw->handle = {};
    }
    return handle;
}

// A routine that is executing cannot have its frame destroyed under it, so it is marked and ends
// at its next suspension. An unknown or finished id does nothing.
void Runtime::StopRoutine(RoutineHandle handle) {
    for (auto& r : routines)
        if (r->id == handle.id && r->handle) {
            if (r->running)
                r->stopRequested = true;
            else {
                DestroyChain(r->handle);
                r->handle = {};
            }
        }
}

// Stops every routine of this host with that name. StopRoutine() empties entries but does not
// erase them, so the loop stays valid.
void Runtime::StopRoutines(const Component* host, std::string_view name) {
    for (auto& r : routines)
        if (r->host == host && r->name == name && r->handle)
            StopRoutine({r->id});
}

void Runtime::StopAllRoutines(const Component* host) {
    for (auto& r : routines)
        if (r->host == host && r->handle)
            StopRoutine({r->id});
}

// Entries that are over but not yet erased do not count.
std::size_t Runtime::RoutineCount() const {
    return static_cast<std::size_t>(
        std::count_if(routines.begin(), routines.end(), [](auto& r) { return r->handle; }));
}

void Runtime::StepRoutines(bool endOfFrame) {
    const double gameNow = Time::TimeSinceStart();
    const double realNow = Time::RealtimeSinceStartup();
    // Routines started during this pass are appended beyond count and left for a later one.
    const std::size_t count = routines.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineEntry* r = routines[i].get();
        if (!r->handle)
            continue;
        // A routine does not outlive its host: its frames are destroyed without being resumed.
        if (!IsAlive(r->hostLife)) {
            DestroyChain(r->handle);
            r->handle = {};
            continue;
        }
        // Find the innermost routine of the chain: that is the one waiting.
        Routine::Handle h = r->handle;
        while (h.promise().wait == WaitKind::Child && h.promise().child)
            h = h.promise().child;
        auto& p = h.promise();
        bool fresh = static_cast<std::int64_t>(frameIndex) >
                     r->lastFrame; // a wait never ends in the step that began it
        bool ready = false;
        // A suspension that recorded no wait counts as waiting one frame. The end-of-frame case
        // ignores fresh, so a routine that begins such a wait during update resumes in the same
        // frame.
        switch (p.wait) {
        case WaitKind::None:
        case WaitKind::Frame:
            ready = !endOfFrame && fresh;
            break;
        case WaitKind::EndOfFrame:
            ready = endOfFrame;
            break;
        case WaitKind::GameSeconds:
            // The small tolerance absorbs rounding in the summed clock: at 0.9999999999 a wait due
            // at 1.0 is over, not put off by a frame.
            ready = !endOfFrame && fresh && gameNow >= p.until - 1e-9;
            break;
        case WaitKind::RealSeconds:
            ready = !endOfFrame && fresh && realNow >= p.until - 1e-9;
            break;
        case WaitKind::Until:
            ready = !endOfFrame && fresh && (!p.condition || p.condition());
            break;
        case WaitKind::Child:
            ready = !endOfFrame && fresh;
            break;
        }
        // A condition may have stopped this very routine, which destroys its frames, so the handle
        // is checked before p is used again.
        if (!ready || r->stopRequested || !r->handle)
            continue;
        // Cleared before resuming, so that what is found afterwards was set by the new wait and
        // not left from the old one.
        p.wait = WaitKind::None;
        p.condition = nullptr;
        r->lastFrame = static_cast<std::int64_t>(frameIndex);
        r->running = true;
        ResumeAndKick(h);
        // Finished nested routines hand control back to their parents in the same step.
        while (h != r->handle && h.done()) {
            // Links run only from parent to child, so the parent is found by walking down from the
            // outermost routine. With A awaiting B awaiting C, the end of C resumes B, and if B
            // ends as well, A follows in the same step.
            Routine::Handle parent = r->handle;
            while (parent.promise().child != h)
                parent = parent.promise().child;
            h.destroy();
            parent.promise().child = {};
            parent.promise().wait = WaitKind::None;
            ResumeAndKick(parent);
            h = parent;
        }
        r->running = false;
        if (r->stopRequested || r->handle.done()) {
            DestroyChain(r->handle);
            r->handle = {};
        }
    }
    // Erasing waits until the loop is over, so the indexes above stay valid.
    std::erase_if(routines, [](const std::unique_ptr<RoutineEntry>& r) { return !r->handle && !r->running; });
}

// With a delay the object lives on unmarked until its time: half a second asked for at 2.0 falls
// due at 2.5. Without one it is marked at once and destroyed when the queue is next applied.
void Runtime::ScheduleDestroy(Object* object, float delaySeconds) {
    if (!IsLive(object))
        return;
    if (delaySeconds > 0) {
        delayedDestroys.push_back({object, object->Life(), Time::TimeSinceStart() + delaySeconds});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(object))
        go->destroyPending = true;
    else if (auto* c = dynamic_cast<Component*>(object))
        c->destroyPending = true;
    pendingDestroys.push_back({object, object->Life()});
}

// Runs the destroy hooks and takes the object out of its owner's list at once, but the memory goes
// to the graveyard, so pointers held by callers up the stack stay valid until it is freed.
void Runtime::DestroyNow(Object* object) {
    if (!IsLive(object))
        return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        Lifecycle::Destroy(go);
        // The list is searched only after the hooks have run, since they may have changed it. An
        // object without a parent is held by its scene's roots.
        auto& siblings = go->parent ? go->parent->children : go->GetScene()->roots;
        for (auto it = siblings.begin(); it != siblings.end(); ++it)
            if (it->get() == go) {
                graveyard.push_back(std::move(*it));
                siblings.erase(it);
                break;
            }
        return;
    }
    auto* c = dynamic_cast<Component*>(object);
    if (!c)
        return;
    GameObject* owner = c->gameObject;
    if (owner && c == owner->transform) {
        Log::Error("A transform cannot be destroyed on its own: destroy the object '" + owner->Path() +
                   "' instead");
        // ScheduleDestroy() may have set the mark; it is taken back because the transform stays.
        c->destroyPending = false;
        return;
    }
    Lifecycle::Destroy(c);
    if (!owner)
        return;
    for (auto it = owner->components.begin(); it != owner->components.end(); ++it)
        if (it->get() == c) {
            graveyard.push_back(std::move(*it));
            owner->components.erase(it);
            break;
        }
}

void Runtime::ApplyDestroys() {
    // Destroy hooks may destroy more objects; those join this pass.
    for (std::size_t i = 0; i < pendingDestroys.size(); ++i) {
        // An object queued twice, or already destroyed along with its parent, is dead by now and
        // is skipped.
        if (!IsAlive(pendingDestroys[i].life))
            continue;
        DestroyNow(pendingDestroys[i].object);
    }
    pendingDestroys.clear();
}

void Runtime::FreeGraveyard() {
    // Freeing can run destructors that add to the graveyard; loop until it stays empty.
    while (!graveyard.empty()) {
        // The batch is moved out first, so destructors add to the emptied member list and not to
        // the one being cleared.
        auto dead = std::move(graveyard);
        graveyard.clear();
        dead.clear();
    }
}

} // namespace Engine
