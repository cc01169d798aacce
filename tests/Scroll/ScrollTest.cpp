// The endless lists of the scroll demo, played by pointer input: recycling, pushing with a finger,
// pulling items out and letting them go, several fingers at once.

#include "Engine/Scene/Transform.h"
#include "Engine/UI/Text.h"
#include "ScrollFixture.h"

#include <set>

namespace {

using QFX::UIExtend::ScrollInfinityBase;

// 30 s move a list by 3240 units, or 16.2 pitches. That is 2.3 turns for seven tiles and 1.8 for
// nine, so neither belt is back at its starting order. A duration close to a whole number of turns
// (about 13 s or 16.7 s each) would make the order check fail on a working list.
TEST_F(ScrollTest, ScrollingByItselfShowsTheItemsInCyclicOrderWithNoGap) {
    const auto startV = Order(Vertical()), startH = Order(Horizontal());
    h->Seconds(30);
    for (auto [list, count, start] :
         {std::tuple{Vertical(), 7, startV}, std::tuple{Horizontal(), 9, startH}}) {
        SCOPED_TRACE(list->GetGameObject()->Name());
        EXPECT_EQ(list->CurrentState(), State::MoveDefault);
        EXPECT_NE(Order(list), start) << "30 s at one unit a second recycles items";
        ExpectUnbrokenBelt(list, count);
        ExpectViewportCovered(list);
    }
}

// Checks recycling from three sides: the ids under the lists stay the same, the references taken
// at the start still hold, and the id counter shows no object made in between, even one that was
// destroyed again.
TEST_F(ScrollTest, ALongScrollNeitherCreatesNorDestroysAnObject) {
    std::set<std::int64_t> before;
    std::vector<Engine::Ref<Engine::Transform>> all;
    for (auto* list : {Vertical(), Horizontal()})
        for (Engine::Transform* t : list->GetGameObject()->GetComponentsInChildren<Engine::Transform>(true)) {
            before.insert(t->GetGameObject()->InstanceId());
            all.emplace_back(t);
        }
    // Object ids are handed out in sequence: the gap between two probes made around the scroll
    // counts every object created in between.
    const std::int64_t probeA = Engine::GameObject::Create("ProbeA")->InstanceId();
    const std::int64_t probeB = Engine::GameObject::Create("ProbeB")->InstanceId();
    // The step between two neighbouring ids is measured, not assumed to be 1. With probes at 100
    // and 101, the third must get 102; with a step of 2 the same check still works.
    const std::int64_t perObject = probeB - probeA;

    // A minute is 32.4 pitches, more than four turns of the vertical list and three of the
    // horizontal one, before the drags add movement in both directions.
    h->Seconds(60);
    for (int round = 0; round < 4; ++round) {
        const Vector2 v = Centre(MiddleItem(Vertical()));
        // Nine world units are nearly five pitches. The second drag starts from the same point
        // again, on whatever lies there by then.
        h->Drag(v, {v.x, v.y - 9}, 6); // against the motion, several items at once
        h->Drag(v, {v.x, v.y + 9}, 3);
        const Vector2 hz = Centre(MiddleItem(Horizontal()));
        h->Drag(hz, {hz.x + 9, hz.y}, 6);
        h->Seconds(5);
    }

    const std::int64_t probeC = Engine::GameObject::Create("ProbeC")->InstanceId();
    EXPECT_EQ(probeC - probeB, perObject) << "objects were created while scrolling";
    std::set<std::int64_t> after;
    for (auto* list : {Vertical(), Horizontal()})
        for (Engine::Transform* t : list->GetGameObject()->GetComponentsInChildren<Engine::Transform>(true))
            after.insert(t->GetGameObject()->InstanceId());
    EXPECT_EQ(after, before);
    // Complements the id sets: those show what hangs under the lists now, while these references
    // follow the first objects themselves.
    for (auto& ref : all)
        EXPECT_TRUE(ref) << "an object of the lists was destroyed";
    ExpectUnbrokenBelt(Vertical(), 7);
    ExpectUnbrokenBelt(Horizontal(), 9);
}

// One combination of list and press point. The vertical list has seven tiles and runs up by
// itself, the horizontal one has nine and runs left, so the push goes down or right.
struct AgainstCase {
    bool vertical;
    bool onViewport; // the finger presses the empty viewport beside the items, not an item
};

class AgainstMotionTest : public ScrollTest, public testing::WithParamInterface<AgainstCase> {};

TEST_P(AgainstMotionTest, AFingerPushingAgainstTheMotionRecyclesFromTheOtherEndAndTheListGoesOnAfter) {
    ScrollInfinityBase* list = GetParam().vertical ? Vertical() : Horizontal();
    const int count = GetParam().vertical ? 7 : 9;
    Vector2 from = Centre(MiddleItem(list));
    // 0.88 units are 95 canvas units from the tile's centre, 5 beyond its half side of 90, so the
    // press misses the tile.
    if (GetParam().onViewport) // the strip between the tiles' side and the viewport's edge
        from = GetParam().vertical ? Vector2{from.x + 0.88f, from.y} : Vector2{from.x, from.y + 0.88f};
    // A pitch of 200 canvas units is about 1.85 world units, which makes the push of 3.4 pitches
    // about 6.3 units long.
    const float pitch = Pitch / 108.0f;
    const Vector2 to =
        GetParam().vertical ? Vector2{from.x, from.y - 3.4f * pitch} : Vector2{from.x + 3.4f * pitch, from.y};
    const auto start = Order(list);

    h->Press(from);
    h->Step();
    MoveHeld(from, to, 0, 12);
    EXPECT_EQ(list->CurrentState(), State::MoveReverse);
    // Tiles taken from the far end lower the first number. If the belt began with 0 and now begins
    // with 4 out of seven, (0 - 4 + 7) % 7 = 3 came round; adding count keeps the remainder from
    // going negative. Whether 3.4 pitches bring three or four depends on how far the belt stood
    // from its next recycling point.
    const int cameRound = (start[0] - Order(list)[0] + count) % count;
    EXPECT_TRUE(cameRound == 3 || cameRound == 4)
        << cameRound << " items came round to the front for 3.4 items pushed";
    ExpectUnbrokenBelt(list, count);
    ExpectViewportCovered(list);

    // One quick flick of five items in a single event.
    h->Move({to.x + (to.x - from.x) * 1.5f, to.y + (to.y - from.y) * 1.5f});
    h->Step();
    // The single event carried 1.5 times the first push, 5.1 pitches. A list that brought round
    // only one tile per event would show a gap here.
    ExpectUnbrokenBelt(list, count);
    ExpectViewportCovered(list);

    h->Release();
    h->Step();
    // The tile is held by pointer, not by index, so recycling cannot swap it for another. The
    // middle one is also far from both ends: half a second moves it only 54 units, and it does not
    // jump to the other side while being watched.
    Engine::RectTransform* watched = MiddleItem(list);
    const float was = Along(list, watched);
    h->Seconds(0.5f);
    EXPECT_EQ(list->CurrentState(), State::MoveDefault);
    const float now = Along(list, watched);
    if (GetParam().vertical)
        EXPECT_GT(now, was) << "the list rises by itself again";
    else
        EXPECT_LT(now, was) << "the list runs left by itself again";
    ExpectUnbrokenBelt(list, count);
}

INSTANTIATE_TEST_SUITE_P(Lists, AgainstMotionTest,
                         testing::Values(AgainstCase{true, false}, AgainstCase{true, true},
                                         AgainstCase{false, false}, AgainstCase{false, true}));

// Asks the item directly, without a pointer, which state a movement selects. The same first tile
// of each list serves all its cases, with canBePulledOut set anew before each question.
TEST_F(ScrollTest, TheFirstMovementOfAGestureDecidesBetweenScrollingAndPullingOut) {
    struct Case {
        bool vertical, pullOut;
        Vector2 v;
        State expected;
    };
    // The table fixes these rules. A tile that can be pulled out waits at 0.3 on both axes and has
    // decided by 0.6, where pulling out wins over scrolling if both axes moved. A tile that cannot
    // be pulled out decides at 0.1 already. With no movement along the list, the vertical one
    // gives MoveDefault and the horizontal one MoveReverse.
    const Case cases[] = {
        {true, true, {0.6f, 0}, State::Drag},          {true, true, {0, 0.6f}, State::MoveDefault},
        {true, true, {0, -0.6f}, State::MoveReverse},  {true, true, {0.6f, 0.6f}, State::Drag},
        {true, true, {0.3f, 0.3f}, State::None},       {true, false, {0.6f, 0}, State::MoveDefault},
        {true, false, {0, -0.1f}, State::MoveReverse}, {false, true, {0, 0.6f}, State::Drag},
        {false, true, {-0.6f, 0}, State::MoveDefault}, {false, true, {0.6f, 0}, State::MoveReverse},
        {false, false, {0, 0.6f}, State::MoveReverse}, {false, false, {-0.1f, 0}, State::MoveDefault},
    };
    for (const Case& c : cases) {
        auto* item = Items(c.vertical ? Vertical() : Horizontal())[0]
                         ->GetGameObject()
                         ->GetComponent<QFX::UIExtend::ScrollItemBase>();
        item->canBePulledOut = c.pullOut;
        EXPECT_EQ(item->DetectFirstAction(c.v), c.expected)
            << (c.vertical ? "vertical" : "horizontal") << (c.pullOut ? " pull-out" : "") << " (" << c.v.x
            << ", " << c.v.y << ")";
    }
}

TEST_F(ScrollTest, APulledOutItemFollowsTheFingerAndGoesBackToItsPlaceWhenLetGo) {
    ScrollInfinityBase* list = Vertical();
    Engine::RectTransform* item = MiddleItem(list);
    // Noted before the press, because the tile leaves the viewport's children while it is carried
    // and has no index among them until it returns.
    const int index = item->GetSiblingIndex();
    const Vector2 from = Centre(item);
    // Pressed 0.2 right of and 0.1 below the centre, so that a tile whose centre snapped to the
    // finger would show: with the finger at (1, 0) the centre belongs at (0.8, 0.1).
    const Vector2 grab{from.x + 0.2f, from.y - 0.1f};

    h->Press(grab);
    h->Step();
    // The first movement is purely sideways and 0.6 long, which selects Drag on the vertical list.
    MoveHeld(grab, {grab.x + 0.6f, grab.y}, 0, 3);
    EXPECT_EQ(list->CurrentState(), State::Drag);
    EXPECT_EQ(item->Parent(), list->GetTransform()) << "out of the clipping viewport";
    const Engine::Vector3 startDrag =
        item->GetGameObject()->GetComponent<QFX::UIExtend::ScrollItemBase>()->StartDragPos();
    MoveHeld({grab.x + 0.6f, grab.y}, {1, 0}, 0, 8);
    EXPECT_NEAR(item->Position().x, 1 - 0.2f, 0.01f) << "the grab offset is kept";
    EXPECT_NEAR(item->Position().y, 0 + 0.1f, 0.01f);

    h->Release();
    h->Step();
    EXPECT_EQ(item->Parent(), list->MaskTrans());
    EXPECT_EQ(item->GetSiblingIndex(), index);
    EXPECT_NEAR(item->Position().y, startDrag.y, 0.05f) << "back at its old place, one frame of scrolling on";
    ExpectUnbrokenBelt(list, 7);
    const float was = item->Position().y;
    h->Seconds(0.5f);
    EXPECT_GT(item->Position().y, was) << "the list scrolls on";
}

// The tile's old place has moved on when it is let go, so it cannot simply return to the
// remembered position or index. The belt check also demands unbroken numbering, so the free place
// has to be the one between its neighbours in number.
TEST_F(ScrollTest, AnItemLetGoAfterTheListMovedOnGoesIntoAFreePlace) {
    ScrollInfinityBase* list = Vertical();
    Engine::RectTransform* pulled = MiddleItem(list);
    const Vector2 grab = Centre(pulled);
    h->Press(grab, 0);
    h->Step();
    MoveHeld(grab, {0, -1}, 0, 6);
    ASSERT_EQ(pulled->Parent(), list->GetTransform());

    // A second finger pushes the rest of the list on by two and a half items, then lets it run.
    Engine::RectTransform* other = Items(list)[1];
    const Vector2 push = Centre(other);
    h->Press(push, 1);
    h->Step();
    // 2.5 pitches by finger and 2 s of running (216 units, 1.08 pitches) shift the belt by about
    // 3.6 pitches in total, so it does not stop in line with its old places.
    MoveHeld(push, {push.x, push.y + 2.5f * Pitch / 108.0f}, 1, 10);
    h->Release(1);
    h->Seconds(2);

    h->Release(0);
    h->Step();
    EXPECT_EQ(pulled->Parent(), list->MaskTrans());
    ExpectUnbrokenBelt(list, 7);
    ExpectViewportCovered(list);
}

TEST_F(ScrollTest, TwoFingersPullTwoItemsOutAndBothGoBack) {
    ScrollInfinityBase* list = Vertical();
    auto items = Items(list);
    Engine::RectTransform* a = items[2];
    Engine::RectTransform* b = items[4];
    const Vector2 ga = Centre(a), gb = Centre(b);
    h->Press(ga, 0);
    h->Press(gb, 1);
    h->Step();
    // Both pointers move before the frame is stepped, so the two drags advance in the same frames.
    // The first eighth already moves them 0.625 and 1 unit sideways, enough to pull both tiles
    // out.
    for (int i = 1; i <= 8; ++i) {
        const float t = static_cast<float>(i) / 8;
        h->Move({ga.x + 5 * t, ga.y + 1 * t}, 0);
        h->Move({gb.x + 8 * t, gb.y - 1 * t}, 1);
        h->Step();
    }
    EXPECT_EQ(a->Parent(), list->GetTransform());
    EXPECT_EQ(b->Parent(), list->GetTransform());
    EXPECT_NEAR(a->Position().x, ga.x + 5, 0.01f) << "each item follows its own finger";
    EXPECT_NEAR(a->Position().y, ga.y + 1, 0.01f);
    EXPECT_NEAR(b->Position().x, gb.x + 8, 0.01f);
    EXPECT_NEAR(b->Position().y, gb.y - 1, 0.01f);

    // The first tile returns to a belt that still lacks the second. The list then runs 108 units
    // before the second is let go, so that one goes back into a place that has moved.
    h->Release(0);
    h->Step();
    // The list scrolls on while the second item is still out.
    h->Seconds(1);
    EXPECT_NEAR(b->Position().x, gb.x + 8, 0.01f) << "the held item stays with its finger";
    h->Release(1);
    h->Step();
    EXPECT_EQ(a->Parent(), list->MaskTrans());
    EXPECT_EQ(b->Parent(), list->MaskTrans());
    ExpectUnbrokenBelt(list, 7);
    ExpectViewportCovered(list);
}

// The gesture starts as a scroll, 0.7 up, and then goes 2.1 units sideways, a little more than one
// pitch. That ends in Break, which lasts until the finger lifts.
TEST_F(ScrollTest, AScrollThatWandersSidewaysIsIgnoredUntilRelease) {
    ScrollInfinityBase* list = Vertical();
    const Vector2 from = Centre(MiddleItem(list));
    h->Press(from);
    h->Step();
    MoveHeld(from, {from.x, from.y + 0.7f}, 0, 3);
    ASSERT_EQ(list->CurrentState(), State::MoveDefault);
    MoveHeld({from.x, from.y + 0.7f}, {from.x + 2.1f, from.y + 0.7f}, 0, 4);
    EXPECT_EQ(list->CurrentState(), State::Break);
    // Compared exactly afterwards: the finger goes on 2.3 units along the list, and even a small
    // movement of the belt would fail the check.
    const float frozen = Along(list, Items(list)[0]);
    MoveHeld({from.x + 2.1f, from.y + 0.7f}, {from.x + 2.1f, from.y + 3}, 0, 6);
    EXPECT_EQ(Along(list, Items(list)[0]), frozen);
    EXPECT_EQ(MiddleItem(list)->Parent(), list->MaskTrans()) << "a broken scroll pulls nothing out";
    h->Release();
    h->Seconds(0.5f);
    EXPECT_EQ(list->CurrentState(), State::MoveDefault);
}

// Without movement the gesture stays undecided, in state None, and the list stands still for the
// whole second. The comparison is exact, so slow creeping would be noticed.
TEST_F(ScrollTest, APressWithoutMovementHoldsTheListAndItsReleaseRestartsIt) {
    ScrollInfinityBase* list = Horizontal();
    const Vector2 at = Centre(MiddleItem(list));
    h->Press(at);
    h->Step();
    const float held = Along(list, Items(list)[0]);
    h->Seconds(1);
    EXPECT_EQ(Along(list, Items(list)[0]), held);
    EXPECT_EQ(list->CurrentState(), State::None);
    h->Release();
    h->Seconds(0.5f);
    EXPECT_LT(Along(list, Items(list)[0]), held);
}

// Covers a drop on the matching area and one on another area. The second tile may have the same
// colour as the first or even be the same tile, so the expected counts at the end depend on the
// colours.
TEST_F(ScrollTest, ATileLetGoOnItsColourCountsUpAndAnywhereElseCountsDown) {
    auto* manager = h->Find("Canvas")->GetComponent<QFX::UIExtend::ScrollInfinityDemoManager>();
    auto count = [&](int area) {
        return h->Find("Canvas/Area" + std::to_string(area) + "/Count")
            ->GetComponent<Engine::UI::Text>()
            ->text;
    };
    // Carries the tile to the target in ten frames and ends with a small extra move. Without that
    // last frame the area would still be judged by where the tile was one step earlier.
    auto pullTo = [&](Engine::RectTransform* tile, Vector2 to) {
        const Vector2 from = Centre(tile);
        h->Press(from);
        h->Step();
        MoveHeld(from, to, 0, 10);
        MoveHeld(to, {to.x + 0.05f, to.y}, 0, 1); // the area is judged before each step of the tile
    };
    Engine::RectTransform* tile = MiddleItem(Vertical());
    const int colour =
        tile->GetGameObject()->GetComponent<QFX::UIExtend::ScrollInfinityDemoItem>()->ColorIndex();
    const Vector2 area = Centre(h->Find("Canvas/Area" + std::to_string(colour))->GetRectTransform());
    pullTo(tile, area);
    // Looks in the middle of the pulse, when the scale differs from 1. After the release it must
    // be exactly 1 again.
    h->Seconds(0.15f);
    EXPECT_NE(h->Find("Canvas/Area" + std::to_string(colour))->GetTransform()->LocalScale().x, 1.0f)
        << "the area of the tile's colour pulses while the tile is over it";
    h->Release();
    h->Step();
    EXPECT_EQ(count(colour), "1");
    EXPECT_EQ(manager->counts[static_cast<std::size_t>(colour)], 1);
    EXPECT_EQ(h->Find("Canvas/Area" + std::to_string(colour))->GetTransform()->LocalScale().x, 1.0f);

    Engine::RectTransform* next = MiddleItem(Vertical());
    const int nextColour =
        next->GetGameObject()->GetComponent<QFX::UIExtend::ScrollInfinityDemoItem>()->ColorIndex();
    // The next of the three areas, wrapping round: colour 2 gives area 0, so this is not the
    // tile's own.
    const int wrong = (nextColour + 1) % 3;
    pullTo(next, Centre(h->Find("Canvas/Area" + std::to_string(wrong))->GetRectTransform()));
    h->Release();
    h->Step();
    // The loss goes to the tile's own colour, not to the area it was dropped on. If both tiles
    // share a colour the count goes from 1 to 0, otherwise from 0 to -1. The area under the tile
    // keeps what it had: 1 if it is the first tile's colour, else 0.
    EXPECT_EQ(manager->counts[static_cast<std::size_t>(nextColour)], nextColour == colour ? 0 : -1)
        << "a tile let go off its colour takes one away";
    EXPECT_EQ(manager->counts[static_cast<std::size_t>(wrong)], wrong == colour ? 1 : 0);
}

} // namespace
