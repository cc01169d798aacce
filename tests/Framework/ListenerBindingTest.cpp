// Registrations tied to a scene object's life: while it is active, or until it is destroyed.

#include "Engine/Testing/Harness.h"
#include "QFXLib/EventDispatcher/EventDispatcherExtension.h"
#include "QFXLib/Interface/EventKey.h"

#include <gtest/gtest.h>

using QFX::EventDispatcher;
using QFX::EventDispatcherExtension;

namespace {

// Ties registrations in the event hub to a scene object and checks who is still called after that
// object is deactivated, activated again or destroyed. The handlers only count their calls. The
// flag passed last to a registration picks the binding: true follows the active state, false lasts
// until destruction. Events go through the shared hub, so its listener count shows what remains
// once the object is gone.
class Listener : public Engine::Component {
public:
    int hits = 0, others = 0;
    void OnHit() { ++hits; }
    void OnOther() { ++others; }
};

class ListenerBindingTest : public ::testing::Test {
protected:
    Listener* Make(const char* name) { return Engine::GameObject::Create(name)->AddComponent<Listener>(); }
    static void Send() { EventDispatcher::Instance().Dispatch(EventKey::OnHitRock{}); }
    Engine::Testing::Harness h;
};

TEST_F(ListenerBindingTest, UntilDisableFollowsTheObjectsActiveState) {
    Listener* l = Make("Boat");
    EventDispatcherExtension::RegisterListener<EventKey::OnHitRock>(
        *l, Engine::MakeCallback(l, &Listener::OnHit), true);
    Send();
    EXPECT_EQ(l->hits, 1) << "registered at once";
    // Deactivation takes the listener out, so the next Send leaves hits at 1. Activation registers
    // the same callback again without any call from the owner, and the third Send makes it 2.
    l->GetGameObject()->SetActive(false);
    Send();
    EXPECT_EQ(l->hits, 1);
    l->GetGameObject()->SetActive(true);
    Send();
    EXPECT_EQ(l->hits, 2);
    // The binding is carried by a helper component that the registration puts on the listener's
    // own object.
    EXPECT_NE(l->GetComponent<QFX::EvenDisableListener>(), nullptr);
}

TEST_F(ListenerBindingTest, UntilDestroyOutlivesDeactivationAndEndsWithTheObject) {
    Listener* l = Make("Dock");
    EventDispatcherExtension::RegisterListener<EventKey::OnHitRock>(
        *l, Engine::MakeCallback(l, &Listener::OnHit), false);
    l->GetGameObject()->SetActive(false);
    Send();
    EXPECT_EQ(l->hits, 1);
    l->GetGameObject()->SetActive(true);
    // The registration is gone as soon as this call returns; no frame has to pass first.
    Engine::GameObject::DestroyImmediate(l->GetGameObject());
    EXPECT_EQ(EventDispatcher::Instance().ParamsEventObserver().ListenerCount<EventKey::OnHitRock>(), 0u);
}

TEST_F(ListenerBindingTest, ASecondBindingOfTheSameKindLeavesTheFirstRegisteredForGood) {
    Listener* l = Make("Path");
    EventDispatcherExtension::RegisterListener<EventKey::OnHitRock>(
        *l, Engine::MakeCallback(l, &Listener::OnHit), false);
    // OnOther has an identity of its own, so the hub holds two entries until the object is
    // destroyed.
    EventDispatcherExtension::RegisterListener<EventKey::OnHitRock>(
        *l, Engine::MakeCallback(l, &Listener::OnOther), false);
    Engine::GameObject::DestroyImmediate(l->GetGameObject());
    // Only the second binding was tied to the object; the first stays behind.
    auto& typed = EventDispatcher::Instance().ParamsEventObserver();
    EXPECT_EQ(typed.ListenerCount<EventKey::OnHitRock>(), 1u);
}

TEST_F(ListenerBindingTest, IntegerKeysBindTheSameWay) {
    Listener* l = Make("Menu");
    EventDispatcherExtension::RegisterListener(*l, 12, Engine::MakeCallback(l, &Listener::OnHit), true);
    EventDispatcherExtension::Dispatch(*l, 12);
    l->GetGameObject()->SetActive(false);
    // The handler takes no argument, so the 5 would not matter; the call is missed because the
    // object is inactive.
    EventDispatcherExtension::Dispatch(*l, 12, 5);
    EXPECT_EQ(l->hits, 1);
}

} // namespace
