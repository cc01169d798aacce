// Hook order and destruction, including objects created, activated and destroyed during a frame.

#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Testing/Harness.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// Points to the running test's event list and is null between tests. It is global because hooks
// are called by the engine, which knows nothing of the fixture.
std::vector<std::string>* journal = nullptr;

// Writes each hook it receives to the journal as "tag:hook", so one list shows the order across
// several objects.
class Recorder : public Component {
public:
    explicit Recorder(std::string t = "") : tag(std::move(t)) {}
    std::string tag;
    // Runs inside OnUpdate, after "update" is noted, and lets a test create or destroy objects in
    // the middle of a frame.
    std::function<void(Recorder&)> onUpdate;

protected:
    void Note(const char* hook) {
        if (journal) // the harness tears down after the journal is gone
            journal->push_back(tag + ":" + hook);
    }
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnStart() override { Note("start"); }
    void OnUpdate() override {
        Note("update");
        if (onUpdate)
            onUpdate(*this);
    }
    void OnLateUpdate() override { Note("late"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
    void OnAppQuit() override { Note("quit"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { journal = &events; }
    void TearDown() override { journal = nullptr; }
    Recorder* Make(const std::string& tag, Transform* parent = nullptr) {
        GameObject* o = GameObject::Create(tag, parent);
        // The tag goes through the constructor because the create and enable hooks already run
        // within AddComponent on an active object and need it for their entries.
        return o->AddComponent<Recorder>(tag);
    }
    // Returns the events and leaves the list empty, so each expectation covers only what happened
    // since the previous Take.
    std::vector<std::string> Take() { return std::exchange(events, {}); }
    Testing::Harness h;
    // Declared after h and therefore destroyed before it. Hooks run by the harness's own teardown
    // would write to a dead vector if TearDown had not cleared journal first.
    std::vector<std::string> events;
};

using V = std::vector<std::string>;

TEST_F(LifecycleTest, HooksRunInOrderOverTheFirstFrames) {
    Make("a");
    EXPECT_EQ(Take(), (V{"a:create", "a:enable"}));
    h.Step();
    EXPECT_EQ(Take(), (V{"a:start", "a:update", "a:late"}));
    h.Step();
    EXPECT_EQ(Take(), (V{"a:update", "a:late"}));
}

TEST_F(LifecycleTest, ComponentAddedToAnInactiveObjectWaitsForActivation) {
    GameObject* o = GameObject::Create("o");
    o->SetActive(false);
    o->AddComponent<Recorder>("r");
    h.Step();
    // Even the create hook waits for activation, not just enable and start.
    EXPECT_TRUE(Take().empty());
    o->SetActive(true);
    EXPECT_EQ(Take(), (V{"r:create", "r:enable"}));
    o->SetActive(false);
    o->SetActive(true);
    // Create belongs to the first activation only; switching off and on again repeats just disable
    // and enable.
    EXPECT_EQ(Take(), (V{"r:disable", "r:enable"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrameWithNoHookSkippedOrRepeated) {
    Recorder* a = Make("a");
    bool made = false;
    a->onUpdate = [&](Recorder&) {
        // Without the flag every update would make another b, and the second frame's list would
        // not match.
        if (!made) {
            made = true;
            Make("b");
        }
    };
    h.Step();
    // b gets create and enable at once, in the middle of a's update, but no start, update or late
    // update until the next frame.
    EXPECT_EQ(Take(), (V{"a:create", "a:enable", "a:start", "a:update", "b:create", "b:enable", "a:late"}));
    h.Step();
    // b's start comes before the frame's first update, even though a is the older object.
    EXPECT_EQ(Take(), (V{"b:start", "a:update", "b:update", "a:late", "b:late"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndReferencesEmptyThen) {
    Recorder* a = Make("a");
    Recorder* b = Make("b");
    Ref<Recorder> refB(b);
    Ref<GameObject> refObject(b->GetGameObject());
    a->onUpdate = [&](Recorder&) {
        // a updates before b, so b is already marked for destruction when its turn comes. The
        // reference still reads as set at this moment and empties only once the frame has ended.
        if (refB)
            GameObject::Destroy(refB->GetGameObject());
    };
    h.Step();
    auto e = Take();
    // b was destroyed by a's update: it gets no update of its own that frame, then disable and destroy.
    EXPECT_EQ(std::count(e.begin(), e.end(), "b:update"), 0);
    EXPECT_EQ(e.back(), "b:destroy");
    EXPECT_FALSE(refB);
    EXPECT_FALSE(refObject);
    EXPECT_EQ(h.Find("b"), nullptr);
}

TEST_F(LifecycleTest, DestroyImmediateRunsHooksAtOnceAndChildrenGoWithTheParent) {
    Recorder* parent = Make("p");
    Recorder* child = Make("c", parent->GetTransform());
    Ref<Recorder> refChild(child);
    h.Step();
    Take();
    GameObject::DestroyImmediate(parent->GetGameObject());
    // The whole tree is disabled before anything is destroyed, and the parent goes first in both
    // passes.
    EXPECT_EQ(Take(), (V{"p:disable", "c:disable", "p:destroy", "c:destroy"}));
    EXPECT_FALSE(refChild);
    h.Step();
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    Recorder* a = Make("a");
    Ref<Recorder> ref(a);
    GameObject::Destroy(a->GetGameObject(), 0.5f);
    h.Seconds(0.4f);
    EXPECT_TRUE(ref);
    // Total game time is now about 0.6 s, past the 0.5 s delay. The checks at 0.4 and 0.6 leave
    // room for the frame in which the delay runs out.
    h.Seconds(0.2f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, ReparentingKeepsWorldPositionOrNot) {
    GameObject* parent = GameObject::Create("parent");
    parent->GetTransform()->SetPosition({2, 0, 0});
    parent->GetTransform()->SetLocalScale({2, 2, 1});
    GameObject* child = GameObject::Create("child");
    child->GetTransform()->SetPosition({3, 1, 0});
    child->GetTransform()->SetParent(parent->GetTransform(), true);
    EXPECT_NEAR(child->GetTransform()->Position().x, 3, 1e-5);
    // The parent sits at x 2 with scale 2, so keeping world x 3 needs a local x of (3 - 2) / 2 =
    // 0.5.
    EXPECT_NEAR(child->GetTransform()->LocalPosition().x, 0.5f, 1e-5);
    child->GetTransform()->SetParent(nullptr, false);
    // With false the local values are kept, and without a parent the local 0.5 becomes the world
    // x.
    EXPECT_NEAR(child->GetTransform()->Position().x, 0.5f, 1e-5);
    EXPECT_EQ(h.Find("child"), child);
}

TEST_F(LifecycleTest, SurvivingObjectsOutliveASceneLoad) {
    Recorder* keep = Make("keep");
    Recorder* lose = Make("lose");
    GameObject::DontDestroyOnLoad(keep->GetGameObject());
    Ref<Recorder> refKeep(keep), refLose(lose);

    // The builder adds no objects and reports success, so "Next" loads without a content file and
    // anything found afterwards came from the old scene.
    h.GetRuntime().Scenes().SetBuilder([](Scene&, std::string&) { return true; });
    h.GetRuntime().Scenes().LoadScene("Next");
    h.Step();
    EXPECT_TRUE(refKeep);
    EXPECT_FALSE(refLose);
    EXPECT_EQ(h.GetRuntime().Scenes().ActiveScene().Name(), "Next");
}

TEST_F(LifecycleTest, QuitRunsQuitHooksThenDestroysEverything) {
    Make("a");
    h.Step();
    Take();
    h.GetRuntime().Quit();
    auto e = Take();
    // No frame runs after Quit: the quit hook, the disabling and the destruction are all done by
    // the time it returns.
    EXPECT_EQ(e, (V{"a:quit", "a:disable", "a:destroy"}));
}

} // namespace

namespace {
class Spawner : public Component {
protected:
    // Adds a new object while the others are being destroyed, so a single pass over the objects
    // that existed when shutdown began would miss it.
    void OnDestroy() override { GameObject::Create("made while shutting down"); }
};
} // namespace

// Has its own suite name because GoogleTest does not allow TEST and TEST_F in one suite.
TEST(LifecycleTeardown, ObjectsMadeByDestroyHooksDuringShutdownAreDestroyedToo) {
    Testing::Harness h;
    GameObject::Create("spawner")->AddComponent<Spawner>();
    h.Step();
    h.GetRuntime().Quit();
    EXPECT_EQ(h.Find("made while shutting down"), nullptr);
}
