// Pointer delivery: UI raycast order and thresholds, drags that cross objects, enter and exit while
// a finger is held down, world colliders.

#include "Engine/Input/EventSystem.h"
#include "Engine/Input/Input.h"
#include "Engine/Physics2D/Collider2D.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Testing/Harness.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Graphic.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

class Spy : public UI::Graphic,
            public PointerDownHandler,
            public PointerUpHandler,
            public PointerClickHandler,
            public PointerEnterHandler,
            public PointerExitHandler,
            public BeginDragHandler,
            public DragHandler,
            public EndDragHandler {
public:
    // Must be set before the first pointer event, because Note dereferences it without a check.
    std::vector<std::string>* log = nullptr;
    void Note(const char* what) { log->push_back(GetGameObject()->Name() + ":" + what); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end"); }
};

// The harness member is built before SetUp runs, so a runtime exists when the canvas is created.
// Every spy made by Square writes into the one shared log, which is what lets a test compare the
// order of events across objects.
struct PointerTest : ::testing::Test {
    Testing::Harness h;
    std::vector<std::string> log;
    GameObject* canvas = nullptr;

    void SetUp() override {
        canvas = GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<UI::Canvas>();
        h.Step();
    }
    // A square UI graphic of `size` canvas units centred at world x, y.
    Spy* Square(const std::string& name, float x, float y, float size = 108) {
        GameObject* o = GameObject::Create(name, canvas->GetTransform(), true);
        o->GetRectTransform()->SetSizeDelta({size, size});
        // 108 canvas units make one world unit here, so the default square is one unit wide:
        // Square("A", -2, 0) covers x from -2.5 to -1.5.
        o->GetRectTransform()->SetAnchoredPosition({x * 108, y * 108});
        auto* s = o->AddComponent<Spy>();
        s->log = &log;
        return s;
    }
    // Returns the events so far and leaves the log empty, so the next check sees only what
    // happened after this call.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

using V = std::vector<std::string>;

TEST_F(PointerTest, ClickNeedsPressAndReleaseOnTheSameObject) {
    Square("A", -2, 0);
    Square("B", 2, 0);
    h.Tap({-2, 0});
    // The exit comes last because lifting the finger also ends its hover; the click follows the
    // up.
    EXPECT_EQ(Take(), (V{"A:enter", "A:down", "A:up", "A:click", "A:exit"}));
    h.Press({-2, 0});
    h.Move({-2, 0.05f}); // under the drag threshold
    h.Release();
    auto e = Take();
    // A move of 0.05 units keeps the press a click: it neither starts a drag nor cancels the
    // click.
    EXPECT_EQ(std::count(e.begin(), e.end(), "A:click"), 1);
    EXPECT_EQ(std::count(e.begin(), e.end(), "A:begin"), 0);
}

TEST_F(PointerTest, DragStaysWithThePressedObjectAndEnterExitFollowTheHeldFinger) {
    Square("A", -2, 0);
    Square("B", 2, 0);
    h.Press({-2, 0});
    // Drops A:enter and A:down, so the list below starts with the first move.
    Take();
    h.Move({0, 0});
    h.Move({2, 0});
    h.Release();
    // The move to 0 leaves A for empty space and starts the drag, giving exit, begin and drag. The
    // move to 2 enters B while the drag still goes to A. On release A gets up and then end, with
    // no click since the finger lifted elsewhere, and B loses the hover.
    EXPECT_EQ(Take(), (V{"A:exit", "A:begin", "A:drag", "B:enter", "A:drag", "A:up", "A:end", "B:exit"}));
}

TEST_F(PointerTest, TopmostGraphicTakesThePressAndRaycastTargetOffLetsItThrough) {
    Spy* below = Square("Below", 0, 0, 216);
    // Both squares are centred on the tapped point and Above is the later sibling, so it lies on
    // top and must take the whole tap.
    Spy* above = Square("Above", 0, 0, 108);
    h.Tap({0, 0});
    auto e = Take();
    EXPECT_NE(std::find(e.begin(), e.end(), "Above:click"), e.end());
    EXPECT_EQ(std::find(e.begin(), e.end(), "Below:click"), e.end());
    // Above stays visible and in place but no longer counts as a hit, so the same tap now reaches
    // Below.
    above->raycastTarget = false;
    h.Tap({0, 0});
    e = Take();
    EXPECT_NE(std::find(e.begin(), e.end(), "Below:click"), e.end());
    (void)below;
}

TEST_F(PointerTest, WorldCollidersTakePointersAndInputStateTracksThePrimaryPointer) {
    GameObject* ball = GameObject::Create("Ball");
    ball->GetTransform()->SetPosition({3, 3, 0});
    ball->AddComponent<CircleCollider2D>()->radius = 0.5f;
    // The point is 0.2 from the centre, inside the radius of 0.5. The next one, (4, 4), is about
    // 1.41 away and must hit nothing.
    EXPECT_EQ(EventSystem::RaycastTop(Camera::Main()->WorldToScreenPoint({3.2f, 3, 0})), ball);
    EXPECT_EQ(EventSystem::RaycastTop(Camera::Main()->WorldToScreenPoint({4, 4, 0})), nullptr);
    h.Press({3, 3});
    EXPECT_TRUE(Input::GetMouseButtonDown());
    EXPECT_TRUE(Input::GetMouseButton());
    // The down state lasts for the frame of the press only; after one more frame the button counts
    // as held but no longer as just pressed.
    h.Step();
    EXPECT_FALSE(Input::GetMouseButtonDown());
    EXPECT_TRUE(Input::GetMouseButton());
    h.Release();
    EXPECT_TRUE(Input::GetMouseButtonUp());
    EXPECT_FALSE(Input::GetMouseButton());
}

} // namespace

namespace {

class FingerSpy : public UI::Graphic, public PointerDownHandler {
public:
    std::vector<int> ids;
    void OnPointerDown(PointerEventData& e) override { ids.push_back(e.pointerId); }
};

TEST_F(PointerTest, EachFingerIsNamedInItsOwnPress) {
    GameObject* o = GameObject::Create("Pad", canvas->GetTransform(), true);
    o->GetRectTransform()->SetSizeDelta({400, 400});
    auto* spy = o->AddComponent<FingerSpy>();
    // The second argument is the pointer id. The pad is 400 / 108, about 3.7 units wide, so both
    // presses land on it, and neither finger lifts before TouchCount is read.
    h.Press({0, 0}, 2);
    h.Press({0.5f, 0}, 3);
    EXPECT_EQ(spy->ids, (std::vector<int>{2, 3}));
    EXPECT_EQ(Input::TouchCount(), 2);
}

} // namespace

namespace {

// Destroys its own object when pressed (a button that closes its panel at once).
class GoneOnPress : public UI::Graphic, public PointerDownHandler {
public:
    // Destroys this component along with its object while the event is still being delivered, so
    // nothing may touch a member after the call.
    void OnPointerDown(PointerEventData&) override { GameObject::DestroyImmediate(GetGameObject()); }
};

// Which object disappears, and at what point of the press, in each run of the test below.
enum class Gone { PressedObject, DraggedObject, ParentOfTheHovered, InItsOwnDownHandler };

struct GoneCase {
    const char* label;
    Gone what;
};

// An object under a held finger is destroyed and its memory freed at the end of a frame; the finger
// goes on moving and lifts. The event system kept it as pressed, dragged or hovered: it must deliver
// nothing more to it (under AddressSanitizer a plain pointer shows as a use after free here) and the
// next tap must work as usual.
TEST_F(PointerTest, AnObjectDestroyedUnderAHeldFingerGetsNoMoreEvents) {
    const GoneCase cases[] = {
        {"pressed object", Gone::PressedObject},
        {"dragged object", Gone::DraggedObject},
        {"parent of the hovered object", Gone::ParentOfTheHovered},
        {"in its own down handler", Gone::InItsOwnDownHandler},
    };
    for (const GoneCase& c : cases) {
        SCOPED_TRACE(c.label);
        GameObject* a = nullptr;
        // Built by hand at the place Square would use, since this case needs GoneOnPress as the
        // only handler on A and not a Spy.
        if (c.what == Gone::InItsOwnDownHandler) {
            a = GameObject::Create("A", canvas->GetTransform(), true);
            a->GetRectTransform()->SetSizeDelta({108, 108});
            a->GetRectTransform()->SetAnchoredPosition({-2 * 108, 0});
            a->AddComponent<GoneOnPress>();
        } else {
            a = Square("A", -2, 0)->GetGameObject();
        }
        // The child covers the middle of A, so the finger at -2 rests on the child, and destroying
        // A takes the hovered object away through its parent.
        if (c.what == Gone::ParentOfTheHovered) {
            GameObject* child = GameObject::Create("Child", a->GetTransform(), true);
            child->GetRectTransform()->SetSizeDelta({54, 54});
            child->AddComponent<Spy>()->log = &log;
        }
        Spy* b = Square("B", 2, 0);
        h.Press({-2, 0});
        if (c.what == Gone::DraggedObject)
            h.Move({-1, 0}); // the drag has begun
        // In the remaining case the press has already destroyed A, so `a` points at freed memory
        // and must not be used again.
        if (c.what != Gone::InItsOwnDownHandler)
            GameObject::Destroy(a);
        h.Step(2); // the destroy, then the frame that frees the memory
        // Events up to the destruction are legitimate, so they are thrown away before the finger
        // moves on.
        Take();
        // Both moves cross the place where A was, so a stale pressed, dragged or hovered entry
        // would be used here or at the release.
        h.Move({-1.5f, 0.5f});
        h.Move({-2, 0});
        h.Release();
        // rfind with position 0 is a prefix test: it returns 0 only when the entry starts with
        // "B:".
        for (const std::string& e : Take())
            EXPECT_EQ(e.rfind("B:", 0), 0u) << "an event reached a destroyed object: " << e;
        EXPECT_EQ(EventSystem::Pointer(0), nullptr) << "the finger is up";

        // A full, normal sequence on B shows that no press, drag or hover was left over from the
        // lost object.
        h.Tap({2, 0});
        EXPECT_EQ(Take(), (V{"B:enter", "B:down", "B:up", "B:click", "B:exit"}));
        // Clears B away and lets its memory go, so the next case starts without leftovers on the
        // shared canvas.
        GameObject::Destroy(b->GetGameObject());
        h.Step(2);
    }
}

} // namespace
