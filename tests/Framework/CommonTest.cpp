// The framework's toolbox: seeded random helpers, duration texts, the object pool, pointer-trigger
// wiring and the two layout components.

#include "Engine/Testing/Harness.h"
#include "QFXLib/Common/KeepRatio.h"
#include "QFXLib/Common/Master.h"
#include "QFXLib/Common/ObjectPool.h"
#include "QFXLib/Common/RandomMaster.h"
#include "QFXLib/Common/RandomNoRepeat.h"
#include "QFXLib/Common/SafeArea.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <vector>

using namespace QFX::Common;

namespace {

// The rates are laid end to end: 30 and 70 give index 0 for r from 0 up to but not including 30,
// and index 1 from 30 up to 100. An r at or past the total yields the number of rates, one beyond
// the last valid index, so a caller must be ready for it.
TEST(RandomMaster, WeightedChoiceByInterval) {
    const std::vector<float> rates{30, 70};
    struct Case {
        float r;
        int index;
    } cases[] = {{0, 0}, {29.99f, 0}, {30, 1}, {99.99f, 1}, {100, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(RandomMaster::IndexForRate(rates, c.r), c.index) << "r = " << c.r;
    EXPECT_EQ(RandomMaster::IndexForRate(std::vector<float>{20, 20}, 50), 2) << "past a short total";
}

TEST(RandomMaster, SeededDrawsReplayAndHonourTheirBounds) {
    // Each call starts its own harness with the given seed, so two calls with the same seed must
    // produce the same list.
    auto draw = [](std::uint64_t seed) {
        Engine::Testing::Harness h({.seed = seed});
        std::vector<int> out;
        for (int i = 0; i < 200; ++i)
            out.push_back(RandomMaster::RandomRangeExcept(0, 5, {1, 3}));
        out.push_back(RandomMaster::RandomRate(std::vector<float>{50, 50}));
        return out;
    };
    const std::vector<int> a = draw(7);
    EXPECT_EQ(a, draw(7));
    std::map<int, int> seen;
    // Stops at 200 because the last entry is an index from RandomRate, not a draw from the range.
    for (std::size_t i = 0; i < 200; ++i)
        ++seen[a[i]];
    // Leaving 1 and 3 out of the range 0 to 5 gives exactly 0, 2 and 4, as the upper bound is
    // exclusive.
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.count(1) + seen.count(3), 0u);
}

TEST(RandomMaster, ImpossibleRequestsAreReportedInsteadOfHanging) {
    Engine::Testing::Harness h;
    // The range holds only 2 and 3 and both are excluded, so no draw could succeed. The call logs
    // an error and falls back to the lower bound, even though that value is excluded.
    EXPECT_EQ(RandomMaster::RandomRangeExcept(2, 4, {2, 3}), 2);
    EXPECT_EQ(h.Log().Count(Engine::LogLevel::Error, "RandomRangeExcept"), 1);
    // An empty list has nothing to pick, so the result is the default value of the item type, 0
    // for int.
    EXPECT_EQ(RandomMaster::RandomInList(std::vector<int>{}), 0);
    EXPECT_EQ(RandomMaster::RandomRate(0.0f), false);
}

TEST(RandomNoRepeat, EachCycleIsAPermutation) {
    Engine::Testing::Harness h({.seed = 3});
    RandomNoRepeat<int> bag({1, 2, 3});
    // Sorting each group of three removes the random order, so the comparison shows that every
    // item came up exactly once before any was repeated.
    for (int cycle = 0; cycle < 20; ++cycle) {
        std::vector<int> drawn{bag.Random(), bag.Random(), bag.Random()};
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(drawn, (std::vector<int>{1, 2, 3}));
    }
    RandomNoRepeat<int> doubled(std::vector<int>{4, 4, 5});
    std::vector<int> drawn{doubled.Random(), doubled.Random(), doubled.Random()};
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<int>{4, 4, 5})) << "equal items count separately";
}

// ConvertSecond starts at two digits and adds minutes, hours and days as needed: 90061 = 86400 +
// 3600 + 60 + 1 gives "1d 01:01:01". ConvertSecond2 shows just minutes and seconds within the
// hour, so 3600 reads "00:00". ConvertMinute takes minutes and drops zero parts: 1505 = 1440 + 60
// + 5 gives "1d 1h 5m", while 180 is simply "3h".
TEST(Master, DurationTexts) {
    struct Case {
        int value;
        std::string second, second2, para, minute;
    } cases[] = {
        {0, "00", "00:00", "0s", "0m"},
        {45, "45", "00:45", "45s", "45m"},
        {59, "59", "00:59", "59s", "59m"},
        {75, "01:15", "01:15", "01m 15s", "1h 15m"},
        {180, "03:00", "03:00", "03m 00s", "3h"},
        {1440, "24:00", "24:00", "24m 00s", "1d"},
        {1500, "25:00", "25:00", "25m 00s", "1d 1h"},
        {1505, "25:05", "25:05", "25m 05s", "1d 1h 5m"},
        {3600, "01:00:00", "00:00", "01h 00m 00s", "2d 12h"},
        {86399, "23:59:59", "59:59", "23h 59m 59s", "59d 23h 59m"},
        {90061, "1d 01:01:01", "01:01", "> 2 days", "62d 13h 1m"},
        {100000, "1d 03:46:40", "46:40", "> 2 days", "69d 10h 40m"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Master::ConvertSecond(c.value), c.second) << c.value;
        EXPECT_EQ(Master::ConvertSecond2(c.value), c.second2) << c.value;
        EXPECT_EQ(Master::ConvertSecondWithPara(c.value), c.para) << c.value;
        EXPECT_EQ(Master::ConvertMinute(c.value), c.minute) << c.value;
    }
}

TEST(Master, TriggerEntriesAreSharedPerType) {
    Engine::Testing::Harness h;
    auto* trigger = Engine::GameObject::Create("Button")->AddComponent<Engine::EventTrigger>();
    int downs = 0;
    // Kept in a variable because removing a listener later needs the same callback that was added.
    Master::PointerCallback down([&](Engine::PointerEventData&) { ++downs; });
    Master::AddEventTriggerListener(*trigger, Engine::EventTriggerType::PointerDown, down);
    Master::AddEventTriggerListener(*trigger, Engine::EventTriggerType::PointerDown,
                                    Master::PointerCallback([&](Engine::PointerEventData&) { ++downs; }));
    Master::AddEventTriggerListener(*trigger, Engine::EventTriggerType::PointerUp, down);
    // Three listeners but two entries: both PointerDown callbacks share one, and PointerUp has its
    // own.
    ASSERT_EQ(trigger->triggers.size(), 2u);
    Engine::PointerEventData e;
    trigger->OnPointerDown(e);
    EXPECT_EQ(downs, 2);
    // Takes out one of the two PointerDown callbacks, so the next event adds 1 and the count goes
    // from 2 to 3.
    Master::RemoveEventTriggerListener(*trigger, Engine::EventTriggerType::PointerDown, down);
    trigger->OnPointerDown(e);
    EXPECT_EQ(downs, 3);
    // Removes the whole PointerDown entry rather than just emptying it; the one left is PointerUp.
    Master::RemoveAllEventTriggerListener(*trigger, Engine::EventTriggerType::PointerDown);
    EXPECT_EQ(trigger->triggers.size(), 1u);
}

TEST(Master, ChildByNameSearchesDepthFirstThroughInactiveObjects) {
    Engine::Testing::Harness h;
    Engine::GameObject* root = Engine::GameObject::Create("Root");
    Engine::GameObject* hidden = Engine::GameObject::Create("Hidden", root->GetTransform());
    Engine::GameObject* deep = Engine::GameObject::Create("Target", hidden->GetTransform());
    // A second object of the same name directly under the root. Depth-first order enters Hidden
    // before reaching it, so the deeper Target must win although this one is nearer.
    Engine::GameObject::Create("Target", root->GetTransform());
    hidden->SetActive(false);
    EXPECT_EQ(Master::GetChildByName(root->GetTransform(), "Target"), deep->GetTransform());
    // The search includes the transform it starts from.
    EXPECT_EQ(Master::GetChildByName(root->GetTransform(), "Root"), root->GetTransform());
    EXPECT_EQ(Master::GetChildByName(root->GetTransform(), "None"), nullptr);
}

// The order of the members matters: the harness comes first so that objects can be created, and
// the pool last because its constructor takes the other two.
class ObjectPoolTest : public ::testing::Test {
protected:
    Engine::Testing::Harness h;
    Engine::GameObject* original = Engine::GameObject::Create("Coin");
    Engine::GameObject* spawner = Engine::GameObject::Create("Spawner");
    ObjectPool pool{original, spawner->GetTransform()};
};

TEST_F(ObjectPoolTest, HandsOutAndTakesBackWithoutChangingActiveState) {
    Engine::GameObject* first = pool.GetObjInPool();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetTransform()->Parent(), spawner->GetTransform());
    EXPECT_EQ(pool.ListCurrent().size(), 1u);
    EXPECT_TRUE(pool.ListAvailable().empty()) << "an empty pool makes exactly one";

    std::vector<Engine::GameObject*> removed;
    pool.OnObjRemoved =
        Engine::Callback<Engine::GameObject*>([&](Engine::GameObject* o) { removed.push_back(o); });
    // Moved away from the spawner so that the parent check after RemoveObj proves the pool puts
    // the object back.
    first->GetTransform()->SetParent(nullptr);
    // An object the pool did not hand out is ignored, and the callback stays silent.
    pool.RemoveObj(original); // never handed out
    EXPECT_TRUE(removed.empty());
    pool.RemoveObj(first);
    EXPECT_EQ(removed, std::vector<Engine::GameObject*>{first});
    EXPECT_EQ(first->GetTransform()->Parent(), spawner->GetTransform());
    EXPECT_EQ(pool.GetObjInPool(), first) << "reused, not copied again";
}

TEST_F(ObjectPoolTest, RemoveAllAndDestroyAvailable) {
    Engine::GameObject* a = pool.GetObjInPool();
    Engine::GameObject* b = pool.GetObjInPool();
    pool.RemoveAllCurrentObj();
    // Objects return in the order they were handed out, and both are kept for reuse.
    EXPECT_EQ(pool.ListAvailable(), (std::vector<Engine::GameObject*>{a, b}));
    pool.DestroyListAvailable();
    // The destroyed objects leave the hierarchy as the frame runs, so the spawner's children are
    // counted after it.
    h.Step();
    EXPECT_TRUE(pool.ListAvailable().empty());
    EXPECT_EQ(spawner->GetTransform()->ChildCount(), 0);
}

class LayoutTest : public ::testing::Test {
protected:
    Engine::Testing::Harness h;
    Engine::GameObject* Ui(const char* name, Engine::Vector2 size, Engine::Transform* parent = nullptr) {
        Engine::GameObject* o = Engine::GameObject::Create(name, parent, true);
        o->GetRectTransform()->SetSizeDelta(size);
        return o;
    }
};

// FullObject scales by the smaller ratio to fit inside the sample: 200x100 in 400x400 has ratios 2
// and 4, giving 400x200. FullSample uses the larger one to cover it, giving 800x400. FullWidth and
// FullHeight follow one side only: 900 / 50 = 18 turns 100x50 into 1800x900.
TEST_F(LayoutTest, KeepRatioModes) {
    struct Case {
        KeepRatio::Mode mode;
        Engine::Vector2 object, sample, expected;
    } cases[] = {
        {KeepRatio::Mode::FullObject, {200, 100}, {400, 400}, {400, 200}},
        {KeepRatio::Mode::FullObject, {100, 200}, {400, 400}, {200, 400}},
        {KeepRatio::Mode::FullSample, {200, 100}, {400, 400}, {800, 400}},
        {KeepRatio::Mode::FullSample, {100, 200}, {400, 400}, {400, 800}},
        {KeepRatio::Mode::FullWidth, {100, 50}, {300, 900}, {300, 150}},
        {KeepRatio::Mode::FullHeight, {100, 50}, {300, 900}, {1800, 900}},
    };
    for (const Case& c : cases) {
        Engine::GameObject* sample = Ui("Sample", c.sample);
        // Starts at 1x1 with an off-centre anchor, so the final size has to come from keep->size
        // and the centred anchor from the component.
        Engine::GameObject* object = Ui("Object", {1, 1}, sample->GetTransform());
        object->GetRectTransform()->SetAnchorMin({0, 0});
        auto* keep = object->AddComponent<KeepRatio>();
        keep->sampleRect = sample->GetRectTransform();
        keep->mode = c.mode;
        keep->size = c.object;
        h.Step(); // resized as it starts
        EXPECT_EQ(object->GetRectTransform()->SizeDelta(), c.expected) << static_cast<int>(c.mode);
        EXPECT_EQ(object->GetRectTransform()->AnchorMin(), (Engine::Vector2{0.5f, 0.5f}));
        // Takes the child object with it, so each case starts with a fresh pair.
        Engine::GameObject::DestroyImmediate(sample);
    }
}

TEST_F(LayoutTest, SafeAreaAnchorsToTheChosenSides) {
    Engine::GameObject* panel = Engine::GameObject::Create("Panel", nullptr, true);
    panel->GetRectTransform()->SetAnchorMin({0.2f, 0.2f});
    panel->GetRectTransform()->SetAnchorMax({0.8f, 0.8f});
    // The anchors are already replaced when AddComponent returns; no frame is needed in between.
    auto* safe = panel->AddComponent<SafeArea>();
    EXPECT_EQ(panel->GetRectTransform()->AnchorMin(), (Engine::Vector2{0, 0}))
        << "the desktop's safe area is the screen";
    EXPECT_EQ(panel->GetRectTransform()->AnchorMax(), (Engine::Vector2{1, 1}));

    const Engine::Vector2 screen = h.GetRuntime().GetBackend().ScreenSize();
    safe->applyTop = false;
    safe->applyLeft = false;
    // The rectangle starts at 10% and 5% of the screen and spans 80% by 90%. The right anchor
    // becomes 0.1 + 0.8 = 0.9 and the bottom one 0.05. Left and top are switched off, so they stay
    // at the screen edges, 0 and 1, instead of 0.1 and 0.95.
    safe->ApplySafeArea({screen.x * 0.1f, screen.y * 0.05f, screen.x * 0.8f, screen.y * 0.9f});
    EXPECT_EQ(panel->GetRectTransform()->AnchorMin().x, 0.0f);
    EXPECT_NEAR(panel->GetRectTransform()->AnchorMin().y, 0.05f, 1e-5);
    EXPECT_NEAR(panel->GetRectTransform()->AnchorMax().x, 0.9f, 1e-5);
    EXPECT_EQ(panel->GetRectTransform()->AnchorMax().y, 1.0f);
}

TEST_F(LayoutTest, SafeAreaOnANonUiObjectRemovesIt) {
    Engine::GameObject* plain = Engine::GameObject::Create("Plain");
    // Created without a RectTransform, so there are no anchors to set: the error is logged at
    // once, and after a frame the whole object is gone, not just the component.
    plain->AddComponent<SafeArea>();
    EXPECT_EQ(h.Log().Count(Engine::LogLevel::Error, "[SafeArea] 'Plain'"), 1);
    h.Step();
    EXPECT_EQ(h.GetRuntime().Scenes().Find("Plain"), nullptr);
}

TEST_F(LayoutTest, SetPivotKeepsTheRectangleInPlace) {
    Engine::GameObject* parent = Ui("Parent", {1000, 1000});
    Engine::GameObject* child = Ui("Child", {200, 100}, parent->GetTransform());
    auto* rect = child->GetRectTransform();
    // The scale makes the correction visible: moving the pivot by half the width shifts the
    // rectangle by 0.5 * 200 * 2 = 200 units, and a version that ignored the scale would make up
    // for only 100.
    rect->SetLocalScale({2, 1, 1});
    const Engine::Rect before = rect->WorldRect();
    Master::SetPivot(*rect, {0, 1});
    const Engine::Rect after = rect->WorldRect();
    EXPECT_NEAR(after.x, before.x, 1e-3);
    EXPECT_NEAR(after.y, before.y, 1e-3);
    EXPECT_EQ(rect->Pivot(), (Engine::Vector2{0, 1}));
}

} // namespace
