// Single-instance services and scene components: who wins, what is logged, and how the instance is
// found or made again after its object is gone.

#include "QFXLib/Singleton/Singleton.h"

#include "Engine/Core/Statics.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Testing/Harness.h"
#include "QFXLib/Singleton/SingletonBind.h"
#include "QFXLib/Singleton/SingletonFree.h"
#include "QFXLib/Singleton/SingletonResources.h"

#include <gtest/gtest.h>

using Engine::LogLevel;
using Engine::Testing::Harness;

namespace Probe {

// Checks how Instance() gets its object for several kinds of single instance: building it, finding
// a placed component, creating a scene object, or looking for a template under a path made from
// the class name. The scene kinds run inside a harness, whose log is searched for the expected
// messages. The plain kind lives in static state, so a reset separates one use from the next.
struct Counter : QFX::Singleton<Counter> {
    int initializations = 0;
    bool WasInitialized() const { return initialized; }

protected:
    void Initialize() override {
        // WasInitialized depends on this base call, since nothing in Counter sets the flag itself.
        Singleton::Initialize();
        ++initializations;
    }
};

struct Bound : QFX::SingletonBind<Bound> {
    int awakes = 0;

protected:
    void OnAwake() override { ++awakes; }
};

struct Free : QFX::SingletonFree<Free> {};
struct FreeAlive : QFX::SingletonFreeAlive<FreeAlive> {};
struct FromTemplate : QFX::SingletonResources<FromTemplate> {
    static std::string Path() { return TemplatePath(); }
};

} // namespace Probe

namespace {

TEST(Singleton, MadeOnceAndInitializedOnce) {
    Probe::Counter& first = Probe::Counter::Instance();
    Probe::Counter& second = Probe::Counter::Instance();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.initializations, 1);
    EXPECT_TRUE(first.WasInitialized());
    // The references first and second must not be used after this, so the next line asks for the
    // instance again. Its count is 1 and not 2 because it belongs to a new object.
    Engine::Statics::ResetAll();
    EXPECT_EQ(Probe::Counter::Instance().initializations, 1)
        << "a reset gives the next test a fresh instance";
}

TEST(SingletonBind, FindsThePlacedComponentOrReportsItMissing) {
    Harness h;
    // A failed lookup creates nothing and is not final: the component placed further down is found
    // by the same call.
    EXPECT_EQ(Probe::Bound::Instance(), nullptr);
    EXPECT_EQ(
        h.Log().Count(LogLevel::Error, "[Singleton] Class Probe::Bound must be added to scene before run!"),
        1);

    Probe::Bound* placed = Engine::GameObject::Create("Placed")->AddComponent<Probe::Bound>();
    EXPECT_EQ(Probe::Bound::Instance(), placed);
    EXPECT_EQ(placed->awakes, 1);
}

TEST(SingletonFree, CreatesAnObjectNamedAfterTheClassOnce) {
    Harness h;
    Probe::Free* made = Probe::Free::Instance();
    ASSERT_NE(made, nullptr);
    // The object gets the simple class name, while the log message uses the name with its
    // namespace.
    EXPECT_EQ(made->GetGameObject()->Name(), "Free");
    EXPECT_EQ(Probe::Free::Instance(), made);
    // Still one warning after two calls, so the second call did not create anything.
    EXPECT_EQ(
        h.Log().Count(LogLevel::Warning, "[Singleton] Class Probe::Free not found! Create empty instance"),
        1);
}

TEST(SingletonFree, DuplicateIsDestroyedAndTheSurvivorFoundAgain) {
    Harness h;
    Probe::FreeAlive* first = Engine::GameObject::Create("One")->AddComponent<Probe::FreeAlive>();
    Engine::GameObject* second = Engine::GameObject::Create("Two");
    // The duplicate's object is destroyed during this call, so second must not be used afterwards.
    second->AddComponent<Probe::FreeAlive>();
    EXPECT_EQ(h.Log().Count(LogLevel::Warning,
                            "[MonoSingleton] Class Probe::FreeAlive is initialized multiple times"),
              1);
    EXPECT_EQ(h.GetRuntime().Scenes().Find("Two"), nullptr) << "the duplicate's object is gone at once";
    h.Step();
    EXPECT_EQ(Probe::FreeAlive::Instance(), first) << "the survivor is found, not a new object made";
    EXPECT_EQ(h.Log().Count(LogLevel::Warning, "not found"), 0);
    // The object was created in the ordinary way, so it is this kind of singleton that moves it to
    // the persistent scene.
    EXPECT_EQ(first->GetGameObject()->GetScene(), &h.GetRuntime().Scenes().PersistentScene());
}

TEST(SingletonResources, LooksInTheClassFolderByItsSimpleName) {
    Harness h;
    EXPECT_EQ(Probe::FromTemplate::Path(), "Templates/FromTemplate/FromTemplate");
    // Unlike the free kind, this one does not fall back to an empty object when nothing is found.
    EXPECT_EQ(Probe::FromTemplate::Instance(), nullptr);
    EXPECT_EQ(h.Log().Count(LogLevel::Error,
                            "[FromTemplate] Wrong resources path: Templates/FromTemplate/FromTemplate!"),
              1);
    EXPECT_EQ(h.Log().Lines().size(), 1u);
}

} // namespace
