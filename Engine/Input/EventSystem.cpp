/*
 * Process walks the frame's platform events in order, feeding each to Press, Move or Release for
 * its pointer and updating the polled Input state beside it. Those three raycast the scene,
 * refresh the hover chain and call handler interfaces on the components found. What a pointer
 * pressed, drags and hovers over is kept per pointer id across frames until Reset. Handlers run in
 * the middle of this and may destroy objects, so targets are held as references and read again
 * after each round of calls.
 */
#include "Engine/Input/EventSystem.h"

#include "Engine/Input/Input.h"
#include "Engine/Physics2D/Collider2D.h"
#include "Engine/Render/Camera.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectMask.h"

#include <algorithm>

namespace Engine {
namespace {

struct PointerState {
    PointerEventData data;
    bool pressed = false;
    // pointerEnter and its ancestors that got an enter. Kept from frame to frame, so held as
    // references: an object destroyed under the finger reads as empty and gets no exit.
    std::vector<Ref<GameObject>> hovered;
};

// References to map elements survive later insertions, so Process can hold one while other
// pointers are added. Entries stay after a release; the pressed flag tells whether the pointer is
// down.
std::map<int, PointerState>& Pointers() {
    static std::map<int, PointerState> pointers;
    return pointers;
}

GameObject* ParentOf(GameObject* o) {
    Transform* p = o->GetTransform()->Parent();
    return p ? p->GetGameObject() : nullptr;
}

// Finds, without calling anything, the nearest object from o upwards that is active and has an
// enabled component implementing H. A null start gives null.
template <class H> GameObject* HandlerFor(GameObject* o) {
    for (; o; o = ParentOf(o))
        if (IsLive(o) && o->ActiveInHierarchy())
            for (auto& c : o->Components())
                if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get()))
                    return o;
    return nullptr;
}

// Calls the handler on every enabled component of the object that implements it. A handler may
// destroy its own object or others: each component is looked at through a reference.
template <class H, class F> bool Execute(GameObject* o, F call) {
    if (!IsLive(o))
        return false;
    // A snapshot, because a handler may add or remove components while the loop runs. Liveness and
    // enabled state are tested just before each call, so a component that an earlier handler
    // destroyed or disabled is skipped.
    std::vector<Ref<Component>> list;
    for (auto& c : o->Components())
        list.emplace_back(c.get());
    bool any = false;
    for (const Ref<Component>& ref : list)
        if (Component* c = ref.Get(); c && c->IsActiveAndEnabled())
            if (auto* h = dynamic_cast<H*>(c)) {
                call(*h);
                any = true;
            }
    return any;
}

template <class H, class F> bool Execute(const Ref<GameObject>& o, F call) {
    return Execute<H>(o.Get(), call);
}

// Only the nearest handling object is called; the event does not bubble further. The returned
// object may have been destroyed by its own handler, so check it with IsLive before keeping it.
template <class H, class F> GameObject* ExecuteHierarchy(GameObject* o, F call) {
    GameObject* target = HandlerFor<H>(o);
    if (target)
        Execute<H>(target, call);
    return target;
}

// World position on the z = 0 plane. With no main camera, screen coordinates are used as world
// coordinates.
Vector3 WorldOf(Vector2 screen) {
    Camera* cam = Camera::Main();
    if (!cam)
        return {screen.x, screen.y, 0};
    Vector3 w = cam->ScreenToWorldPoint(screen);
    return {w.x, w.y, 0};
}

bool Contains(const std::vector<GameObject*>& v, GameObject* o) {
    return std::find(v.begin(), v.end(), o) != v.end();
}

bool Contains(const std::vector<Ref<GameObject>>& v, GameObject* o) {
    return std::find_if(v.begin(), v.end(), [o](const Ref<GameObject>& r) { return r.Get() == o; }) !=
           v.end();
}

// Compares the ancestor chain of the new object with the previous one. Moving from one child to
// its sibling exits the first and enters the second, while their common parent hears nothing. A
// null current exits everything.
void UpdateHover(PointerState& s, GameObject* current) {
    std::vector<GameObject*> chain;
    for (GameObject* o = current; o; o = ParentOf(o))
        chain.push_back(o);
    s.data.pointerEnter = current;
    // Exit those no longer under the pointer (deepest first), then enter the new ones (outermost first).
    std::vector<Ref<GameObject>> old = s.hovered;
    for (const Ref<GameObject>& ref : old)
        if (GameObject* o = ref.Get(); o && !Contains(chain, o))
            Execute<PointerExitHandler>(o, [&](PointerExitHandler& h) { h.OnPointerExit(s.data); });
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (!Contains(old, *it))
            Execute<PointerEnterHandler>(*it, [&](PointerEnterHandler& h) { h.OnPointerEnter(s.data); });
    // Stored only after the handlers ran. An object they destroyed is kept with its dead token and
    // so reads as empty next time.
    s.hovered.assign(chain.begin(), chain.end());
}

void Press(PointerState& s, int pointerId, Vector2 screen) {
    // Starts from fresh data so nothing of the previous press survives. The hovered list lives
    // outside data, so objects entered earlier still get their exit.
    s.data = PointerEventData{};
    s.data.pointerId = pointerId;
    s.data.position = screen;
    s.data.pressPosition = screen;
    s.data.worldPosition = WorldOf(screen);
    GameObject* current = EventSystem::RaycastTop(screen);
    UpdateHover(s, current);
    s.pressed = true;
    s.data.eligibleForClick = true;
    s.data.rawPointerPress = current;
    // The enter handlers may have destroyed what the finger came down on.
    current = s.data.rawPointerPress.Get();
    GameObject* press = ExecuteHierarchy<PointerDownHandler>(
        current, [&](PointerDownHandler& h) { h.OnPointerDown(s.data); });
    // An object that handles only clicks still becomes the pressed one, since Release requires
    // pointerPress to match the click handler it finds. Conversely, a child that takes the down
    // but has no click handler keeps its parent from being clicked.
    if (!press)
        press = HandlerFor<PointerClickHandler>(s.data.rawPointerPress.Get());
    s.data.pointerPress = IsLive(press) ? press : nullptr;
    // Looked up apart from the press, so a drag can belong to an ancestor, such as a list around a
    // button.
    s.data.pointerDrag = HandlerFor<DragHandler>(s.data.rawPointerPress.Get());
}

void Move(PointerState& s, Vector2 screen) {
    // Must come before position is overwritten, as it measures from the previous event.
    s.data.delta = screen - s.data.position;
    s.data.position = screen;
    s.data.worldPosition = WorldOf(screen);
    UpdateHover(s, EventSystem::RaycastTop(screen));
    // Pointers that are up, or pressed with nothing draggable, only update the hover.
    if (!s.pressed || !s.data.pointerDrag)
        return;
    // Measured from where the press began, so slow movement adds up. A press at (100, 100) begins
    // dragging at (106, 108), exactly 10 pixels away. Once begun, the drag lasts until release
    // even if the pointer returns.
    if (!s.data.dragging && Vector2::Distance(screen, s.data.pressPosition) >= EventSystem::DragThreshold) {
        // Handlers of the begin event still see dragging as false; the first OnDrag follows within
        // the same move.
        Execute<BeginDragHandler>(s.data.pointerDrag, [&](BeginDragHandler& h) { h.OnBeginDrag(s.data); });
        s.data.dragging = true;
    }
    if (s.data.dragging) {
        // When another object takes the drag, the pressed one gets its up now and the click is
        // called off. Clearing pointerPress keeps Release from sending a second up. If one object
        // is both pressed and dragged, it stays eligible for a click.
        if (s.data.pointerPress && s.data.pointerPress != s.data.pointerDrag) {
            Execute<PointerUpHandler>(s.data.pointerPress,
                                      [&](PointerUpHandler& h) { h.OnPointerUp(s.data); });
            s.data.eligibleForClick = false;
            s.data.pointerPress = nullptr;
            s.data.rawPointerPress = nullptr;
        }
        Execute<DragHandler>(s.data.pointerDrag, [&](DragHandler& h) { h.OnDrag(s.data); });
    }
}

void Release(PointerState& s, Vector2 screen) {
    // An up event at a new position counts as a move first, so the drag and hover reach the final
    // point before anything is released.
    if (screen != s.data.position)
        Move(s, screen);
    // What lies under the finger, and its ancestors: the up handlers may destroy some of them, and
    // the click goes to the handler found from the nearest one still alive.
    std::vector<Ref<GameObject>> under;
    for (GameObject* o = EventSystem::RaycastTop(screen); o; o = ParentOf(o))
        under.emplace_back(o);
    // The order is up, click, end drag. The dragging flag is cleared only afterwards, so up and
    // click handlers can still see that a drag was under way.
    Execute<PointerUpHandler>(s.data.pointerPress, [&](PointerUpHandler& h) { h.OnPointerUp(s.data); });
    GameObject* clickTarget = nullptr;
    for (const Ref<GameObject>& ref : under)
        if (GameObject* o = ref.Get()) {
            clickTarget = HandlerFor<PointerClickHandler>(o);
            break;
        }
    // A click needs the release to lead to the same object that was pressed; sliding off a button
    // before lifting gives none.
    if (s.data.eligibleForClick && clickTarget && s.data.pointerPress == clickTarget) {
        s.data.clickCount = 1;
        Execute<PointerClickHandler>(clickTarget, [&](PointerClickHandler& h) { h.OnPointerClick(s.data); });
    }
    if (s.data.dragging)
        Execute<EndDragHandler>(s.data.pointerDrag, [&](EndDragHandler& h) { h.OnEndDrag(s.data); });
    s.pressed = false;
    s.data.dragging = false;
    s.data.pointerPress = nullptr;
    s.data.pointerDrag = nullptr;
    // A lifted finger leaves whatever it was over; the mouse acts as a finger.
    UpdateHover(s, nullptr);
}

} // namespace

std::vector<GameObject*> EventSystem::RaycastAll(Vector2 screen) {
    std::vector<GameObject*> hits;
    if (!Runtime::Exists())
        return hits;
    Vector3 world = WorldOf(screen);
    auto& scenes = Runtime::Current().Scenes();

    struct UiHit {
        GameObject* object;
        int order;
        std::size_t treeIndex;
    };
    std::vector<UiHit> ui;
    auto graphics = scenes.FindObjectsOfType<UI::Graphic>();
    for (std::size_t i = 0; i < graphics.size(); ++i) {
        UI::Graphic* g = graphics[i];
        if (!g->raycastTarget || !g->IsActiveAndEnabled())
            continue;
        GameObject* o = g->GetGameObject();
        UI::Canvas* canvas = UI::Canvas::Of(o);
        // A graphic needs a canvas above it, and its canvas groups and masks can each take it out
        // of the raycast.
        if (!canvas || !UI::CanvasGroup::BlocksRaycastsOf(o) || !UI::RectMask::PassesMasks(o, world))
            continue;
        if (g->HitTest(world))
            ui.push_back({o, canvas->sortingOrder, i});
    }
    // Higher sortingOrder comes first; within one order, the graphic found later wins. Orders 0,
    // 5, 5 at indices 0, 1, 2 give 2, 1, 0.
    std::stable_sort(ui.begin(), ui.end(), [](const UiHit& a, const UiHit& b) {
        return a.order != b.order ? a.order > b.order : a.treeIndex > b.treeIndex;
    });
    // An object with several hit graphics is listed once, at the place of its topmost one.
    for (auto& h : ui)
        if (!Contains(hits, h.object))
            hits.push_back(h.object);

    struct WorldHit {
        GameObject* object;
        float z;
        std::size_t treeIndex;
    };
    std::vector<WorldHit> worldHits;
    auto colliders = scenes.FindObjectsOfType<Collider2D>();
    for (std::size_t i = 0; i < colliders.size(); ++i)
        if (colliders[i]->IsActiveAndEnabled() && colliders[i]->OverlapPoint({world.x, world.y}))
            worldHits.push_back(
                {colliders[i]->GetGameObject(), colliders[i]->GetTransform()->Position().z, i});
    // Smaller z comes first, and on equal z the collider found later. World hits are appended
    // after the UI hits, so any UI hit outranks them.
    std::stable_sort(worldHits.begin(), worldHits.end(), [](const WorldHit& a, const WorldHit& b) {
        return a.z != b.z ? a.z < b.z : a.treeIndex > b.treeIndex;
    });
    for (auto& h : worldHits)
        if (!Contains(hits, h.object))
            hits.push_back(h.object);
    return hits;
}

GameObject* EventSystem::RaycastTop(Vector2 screen) {
    auto hits = RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front();
}

// Null for an unknown pointer and for one that is up. The result points into the stored state, so
// Reset invalidates it.
const PointerEventData* EventSystem::Pointer(int pointerId) {
    auto it = Pointers().find(pointerId);
    return it != Pointers().end() && it->second.pressed ? &it->second.data : nullptr;
}

void EventSystem::Process(Runtime& runtime) {
    Input::State& in = Input::Current();
    // These flags last one frame; held is left alone because it spans the whole press.
    in.down = in.up = in.back = false;
    // Touches that ended last frame are gone; the rest are stationary until they move.
    std::erase_if(in.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : in.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    using Kind = Backend::PlatformEvent::Kind;
    for (const auto& e : runtime.FrameEvents()) {
        if (e.kind == Kind::Back) {
            in.back = true;
            continue;
        }
        if (e.kind != Kind::PointerDown && e.kind != Kind::PointerMove && e.kind != Kind::PointerUp)
            continue;
        // Creates the state on a pointer's first event, even a move without a press, so hovering
        // works before any button goes down.
        PointerState& s = Pointers()[e.pointerId];
        auto touch = std::find_if(in.touches.begin(), in.touches.end(),
                                  [&](const Touch& t) { return t.fingerId == e.pointerId; });
        if (e.kind == Kind::PointerDown) {
            // A second down without an up between them first ends the old press at its last
            // position, so its object still gets the up and exit.
            if (s.pressed)
                Release(s, s.data.position);
            Press(s, e.pointerId, e.screen);
            if (touch == in.touches.end())
                in.touches.push_back({e.pointerId, e.screen, {}, TouchPhase::Began});
            if (e.pointerId == 0) {
                in.down = true;
                in.held = true;
            }
        } else if (e.kind == Kind::PointerMove) {
            Move(s, e.screen);
            if (touch != in.touches.end()) {
                // Several moves in one frame add up: 100 to 103 to 107 gives a delta of 7.
                touch->deltaPosition = touch->deltaPosition + (e.screen - touch->position);
                touch->position = e.screen;
                // A touch that begins and moves in the same frame keeps reporting Began, so
                // polling code does not miss its start.
                if (touch->phase != TouchPhase::Began)
                    touch->phase = TouchPhase::Moved;
            }
        } else {
            if (s.pressed)
                Release(s, e.screen);
            if (touch != in.touches.end()) {
                touch->position = e.screen;
                touch->phase = TouchPhase::Ended;
            }
            // Pointer 0 also drives the single-pointer state. A tap that starts and ends within
            // one frame leaves both down and up set, with held false.
            if (e.pointerId == 0) {
                in.up = true;
                in.held = false;
            }
        }
        // Set after the handlers ran, so a handler reading the polled position during an event
        // still sees the earlier one; the event data carries the current one.
        if (e.pointerId == 0)
            in.position = e.screen;
    }
}

// Forgets presses and hovers without sending any up, end drag or exit.
void EventSystem::Reset() {
    Pointers().clear();
    Input::Current() = Input::State{};
}

} // namespace Engine
