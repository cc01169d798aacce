// The typed and integer channels of the event hub: calling order, identities, removal, and what a
// dispatch does when its listeners change the tables while it runs.

#include "QFXLib/EventDispatcher/EventDispatcher.h"

#include "Engine/Core/Statics.h"
#include "QFXLib/Interface/EventKey.h"

#include <any>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using QFX::EventDispatcher;
using V = std::vector<std::string>;

namespace {

// A listener object whose handlers note their owner's tag.
struct Handler {
    std::string tag;
    // Borrowed from the fixture and shared by its handlers, so the entries show the calling order
    // across objects.
    V* journal;
    void OnHitDock(const EventKey::OnHitDock& e) { journal->push_back(tag + ":" + std::to_string(e.id)); }
    // Notes "=" where the by-reference handler notes ":", so an entry tells which signature was
    // called.
    void OnHitDockByValue(EventKey::OnHitDock e) { journal->push_back(tag + "=" + std::to_string(e.id)); }
    void Signal() { journal->push_back(tag); }
    // An empty payload is noted as none. A payload that is present must hold an int, since
    // any_cast throws std::bad_any_cast for another type.
    void OnValue(const std::any& v) {
        journal->push_back(tag + (v.has_value() ? ":" + std::to_string(std::any_cast<int>(v)) : ":none"));
    }
};

class EventDispatcherTest : public ::testing::Test {
protected:
    // Handlers are locals of each test and the callbacks keep their addresses, so registrations
    // must not last into the next test.
    void TearDown() override { Engine::Statics::ResetAll(); }
    Handler Make(std::string tag) { return Handler{std::move(tag), &journal}; }
    // Builds a new callback on each call, but the identity comes from the object and the method,
    // so a later call can remove what an earlier one registered. The handler must outlive its
    // registration.
    static Engine::Callback<const EventKey::OnHitDock&> Dock(Handler& h) {
        return Engine::MakeCallback(&h, &Handler::OnHitDock);
    }

    EventDispatcher& hub = EventDispatcher::Instance();
    V journal;
};

TEST_F(EventDispatcherTest, RecordReachesHandlersByReferenceAndByValue) {
    Handler a = Make("a"), b = Make("b");
    hub.RegisterListener<EventKey::OnHitDock>(Dock(a));
    hub.RegisterListener(Engine::MakeCallback(&b, &Handler::OnHitDockByValue)); // type deduced
    hub.Dispatch(EventKey::OnHitDock{.id = 7});
    EXPECT_EQ(journal, (V{"a:7", "b=7"}));
}

TEST_F(EventDispatcherTest, UnheardRecordsDoNothing) {
    hub.Dispatch(EventKey::OnSwipe{});
    hub.Dispatch<EventKey::OnCatchBacteria>();
    hub.Dispatch(EventKey::OnChooseItem{.id = 2});
    // Dispatching a type that has no listeners does not create a table for it as a side effect.
    EXPECT_FALSE(hub.ParamsEventObserver().HasKey(typeid(EventKey::OnSwipe)));
}

TEST_F(EventDispatcherTest, IdentityIsTheObjectAndTheMethod) {
    Handler a = Make("a"), b = Make("b");
    hub.RegisterListener<EventKey::OnHitDock>(Dock(a));
    hub.RegisterListener<EventKey::OnHitDock>(Dock(a)); // built anew: same identity, one entry
    hub.RegisterListener<EventKey::OnHitDock>(Dock(b)); // same method, other object
    hub.Dispatch(EventKey::OnHitDock{.id = 1});
    EXPECT_EQ(journal, (V{"a:1", "b:1"}));

    hub.RemoveListener<EventKey::OnHitDock>(Dock(a)); // one removal undoes the double registration
    hub.RemoveListener<EventKey::OnHitDock>(Dock(a)); // absent: nothing happens
    journal.clear();
    hub.Dispatch(EventKey::OnHitDock{.id = 2});
    EXPECT_EQ(journal, V{"b:2"});
}

TEST_F(EventDispatcherTest, FreedPlacesAreReusedMostRecentFirst) {
    Handler c1 = Make("c1"), c2 = Make("c2"), c3 = Make("c3"), c4 = Make("c4"), c5 = Make("c5"),
            c6 = Make("c6");
    for (Handler* h : {&c1, &c2, &c3})
        hub.RegisterListener<EventKey::OnHitDock>(Dock(*h));
    // This leaves a hole between c1 and c3, which c4 then fills. The walk follows places, not the
    // time of registration, so c4 is called before c3.
    hub.RemoveListener<EventKey::OnHitDock>(Dock(c2));
    hub.RegisterListener<EventKey::OnHitDock>(Dock(c4));
    hub.Dispatch(EventKey::OnHitDock{.id = 0});
    EXPECT_EQ(journal, (V{"c1:0", "c4:0", "c3:0"}));

    // Two places freed: the later-freed one is taken first, then the other, then the end.
    hub.RemoveListener<EventKey::OnHitDock>(Dock(c1));
    hub.RemoveListener<EventKey::OnHitDock>(Dock(c3));
    // The places now hold nothing, c4, nothing, with the first freed before the third. So c5 takes
    // the third, c6 the first, and c1 goes to the end: c6, c4, c5, c1.
    for (Handler* h : {&c5, &c6, &c1})
        hub.RegisterListener<EventKey::OnHitDock>(Dock(*h));
    journal.clear();
    hub.Dispatch(EventKey::OnHitDock{.id = 0});
    EXPECT_EQ(journal, (V{"c6:0", "c4:0", "c5:0", "c1:0"}));
}

TEST_F(EventDispatcherTest, ReRegisteringKeepsThePlaceAndTakesTheNewCallback) {
    Handler a = Make("a"), b = Make("b");
    hub.RegisterListener<EventKey::OnHitDock>(Dock(a));
    hub.RegisterListener<EventKey::OnHitDock>(Dock(b));
    // Registered without payload under a's identity: it replaces a's entry in place.
    hub.ParamsEventObserver().AddByHashCode(typeid(EventKey::OnHitDock), Dock(a).Identity().Number(),
                                            Engine::Callback<const QFX::IEventParams*>(
                                                [&](const QFX::IEventParams*) { journal.push_back("a'"); }));
    // The first place answers with a' instead of a:5 and b stays second, so replacing an entry
    // neither moves it nor adds a call.
    hub.Dispatch(EventKey::OnHitDock{.id = 5});
    EXPECT_EQ(journal, (V{"a'", "b:5"}));
}

TEST_F(EventDispatcherTest, PayloadLessListenersAreRemovedByTheirOwnIdentity) {
    Handler a = Make("a");
    auto signal = Engine::MakeCallback(&a, &Handler::Signal);
    // Signal takes no record, so the event type cannot be deduced from the callback and has to be
    // named.
    hub.RegisterListener<EventKey::OnCompleteSession>(signal);
    hub.Dispatch(EventKey::OnCompleteSession{.id = 1, .name = "Clean_Classroom"});
    hub.Dispatch<EventKey::OnCompleteSession>();
    EXPECT_EQ(journal, (V{"a", "a"}));
    // A callback built anew finds the entry, because the identity kept is that of the payload-less
    // method itself and not of anything wrapped around it.
    hub.RemoveListener<EventKey::OnCompleteSession>(Engine::MakeCallback(&a, &Handler::Signal));
    EXPECT_EQ(hub.ParamsEventObserver().ListenerCount<EventKey::OnCompleteSession>(), 0u);
    EXPECT_TRUE(hub.ParamsEventObserver().HasKey(typeid(EventKey::OnCompleteSession)))
        << "the empty table stays";
}

TEST_F(EventDispatcherTest, DispatchWithoutRecordStopsAtTheFirstListenerThatNeedsOne) {
    Handler a = Make("a"), b = Make("b"), c = Make("c");
    hub.RegisterListener<EventKey::OnHitDock>(Engine::MakeCallback(&a, &Handler::Signal));
    hub.RegisterListener<EventKey::OnHitDock>(Dock(b));
    hub.RegisterListener<EventKey::OnHitDock>(Engine::MakeCallback(&c, &Handler::Signal));
    // a and c take no record and b does. b stands second, so a has already run when the error is
    // thrown: a dispatch is not all or nothing.
    EXPECT_THROW(hub.Dispatch<EventKey::OnHitDock>(), QFX::Observer::MissingPayloadError);
    EXPECT_EQ(journal, V{"a"}) << "the listeners after the failing one are not called";
    journal.clear();
    hub.Dispatch(EventKey::OnHitDock{.id = 4});
    EXPECT_EQ(journal, (V{"a", "b:4", "c"})) << "the registry is unchanged";
}

TEST_F(EventDispatcherTest, AListenerErrorReachesTheSenderAndLeavesTheRegistry) {
    Handler b = Make("b");
    Engine::Callback<> failing([] { throw std::runtime_error("listener failed"); });
    hub.RegisterListener<EventKey::OnHitRock>(failing);
    hub.RegisterListener<EventKey::OnHitRock>(Engine::MakeCallback(&b, &Handler::Signal));
    // The failing listener stands first, so its exception leaves the walk before b is reached.
    // Both entries stay registered, and a further dispatch would fail in the same way.
    EXPECT_THROW(hub.Dispatch(EventKey::OnHitRock{}), std::runtime_error);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(hub.ParamsEventObserver().ListenerCount<EventKey::OnHitRock>(), 2u);
}

TEST_F(EventDispatcherTest, RemovingTheKeyDuringItsDispatchFinishesTheWalk) {
    Handler b = Make("b");
    hub.RegisterListener<EventKey::OnCompleteMix>([&] {
        journal.push_back("remover");
        // Drops the whole key, including the entry of the listener now running and that of b,
        // which this walk has yet to reach.
        EventDispatcher::Instance().RemoveListener<EventKey::OnCompleteMix>();
    });
    hub.RegisterListener<EventKey::OnCompleteMix>(Engine::MakeCallback(&b, &Handler::Signal));
    hub.Dispatch(EventKey::OnCompleteMix{});
    EXPECT_EQ(journal, (V{"remover", "b"}));
    journal.clear();
    hub.Dispatch(EventKey::OnCompleteMix{});
    EXPECT_TRUE(journal.empty()) << "the key is gone afterwards";
}

TEST_F(EventDispatcherTest, ChangesToTheDispatchedKeyTakeEffectFromTheNextDispatch) {
    Handler b = Make("b"), late = Make("late");
    auto bSignal = Engine::MakeCallback(&b, &Handler::Signal);
    auto lateSignal = Engine::MakeCallback(&late, &Handler::Signal);
    hub.RegisterListener<EventKey::OnEndDrag>([&] {
        journal.push_back("first");
        // b loses its entry and late gets one before the walk reaches the second place. A listener
        // can therefore still be called once after its removal, if the removal happens inside a
        // dispatch of that type.
        EventDispatcher::Instance().RemoveListener<EventKey::OnEndDrag>(bSignal);
        EventDispatcher::Instance().RegisterListener<EventKey::OnEndDrag>(lateSignal);
    });
    hub.RegisterListener<EventKey::OnEndDrag>(bSignal);
    hub.Dispatch(EventKey::OnEndDrag{});
    EXPECT_EQ(journal, (V{"first", "b"})) << "this walk calls what was registered when it began";
    journal.clear();
    // The first listener runs again and repeats both changes. Removing the absent b does nothing,
    // and registering late under the same identity leaves it with one entry.
    hub.Dispatch(EventKey::OnEndDrag{});
    EXPECT_EQ(journal, (V{"first", "late"})) << "late took b's freed place";
}

// A listener that dispatches its own type again, and changes the table in the inner dispatch: the
// outer walk goes on over what it started with, and the table the change made serves afterwards.
TEST_F(EventDispatcherTest, ANestedDispatchOfTheSameTypeLeavesTheOuterWalkAsItBegan) {
    Handler b = Make("b"), c = Make("c");
    auto cDock = Dock(c);
    int depth = 0;
    hub.RegisterListener<EventKey::OnHitDock>([&](const EventKey::OnHitDock& e) {
        journal.push_back("outer:" + std::to_string(e.id));
        // Only the first call nests and changes the table. Without this check each inner dispatch
        // would start another one without end.
        if (depth++ == 0) {
            // The inner walk completes before the outer one moves on, so outer:2 and b:2 come
            // before b:1. The swap of b for c follows it, yet the outer walk, begun earlier, still
            // calls b.
            EventDispatcher::Instance().Dispatch(EventKey::OnHitDock{.id = 2});
            EventDispatcher::Instance().RemoveListener<EventKey::OnHitDock>(Dock(b));
            EventDispatcher::Instance().RegisterListener<EventKey::OnHitDock>(cDock);
        }
    });
    hub.RegisterListener<EventKey::OnHitDock>(Dock(b));
    hub.Dispatch(EventKey::OnHitDock{.id = 1});
    EXPECT_EQ(journal, (V{"outer:1", "outer:2", "b:2", "b:1"}));
    journal.clear();
    // depth is 2 by now, so this dispatch neither nests nor touches the table; it only shows the
    // result of the earlier change.
    hub.Dispatch(EventKey::OnHitDock{.id = 3});
    EXPECT_EQ(journal, (V{"outer:3", "c:3"})) << "c took b's freed place";
}

// A listener that removes itself mid-dispatch is still running: what it holds lives until the walk
// is over, the listeners after it are called, and what it held is released once nothing walks it.
TEST_F(EventDispatcherTest, AListenerRemovingItselfKeepsItsStateUntilTheWalkEnds) {
    Handler b = Make("b");
    auto held = std::make_shared<std::string>("held");
    // Tells whether the string still exists without keeping it alive itself.
    std::weak_ptr<std::string> watch = held;
    int self = 0;
    {
        // held is moved into the lambda and this local callback ends with the inner scope. After
        // that no local of the test owns the string, so its life depends on the registration
        // alone.
        Engine::Callback<const EventKey::OnHitDock&> remover(
            [this, &self, &watch, held = std::move(held)](const EventKey::OnHitDock&) {
                // This removes the callable that is running at this moment. The next line still
                // reads its captures, so destroying it here would leave that line working on freed
                // state.
                EventDispatcher::Instance().ParamsEventObserver().RemoveByHashCode(
                    typeid(EventKey::OnHitDock), self);
                journal.push_back(watch.expired() ? "released while running" : *held);
            });
        // Read before the callback is moved away. The lambda captured self by reference, so it
        // sees this value when it runs later.
        self = remover.Identity().Number();
        hub.RegisterListener<EventKey::OnHitDock>(std::move(remover));
    }
    hub.RegisterListener<EventKey::OnHitDock>(Dock(b));
    hub.Dispatch(EventKey::OnHitDock{.id = 1});
    EXPECT_EQ(journal, (V{"held", "b:1"}));
    EXPECT_TRUE(watch.expired()) << "the removed listener is released after the walk";
    journal.clear();
    hub.Dispatch(EventKey::OnHitDock{.id = 2});
    EXPECT_EQ(journal, V{"b:2"});
}

// A listener replacing its own entry mid-dispatch (same identity, new callable) finishes as it was;
// the new callable serves from the next dispatch, in the same place.
TEST_F(EventDispatcherTest, AListenerReplacedMidDispatchServesFromTheNextDispatch) {
    Handler b = Make("b"), c = Make("c");
    // Used only as a key: the handler of b is never registered in this test, so entries under this
    // number come from the two lambdas below.
    const int id = Dock(b).Identity().Number();
    auto& typed = hub.ParamsEventObserver();
    typed.AddByHashCode(
        typeid(EventKey::OnHitDock), id,
        Engine::Callback<const QFX::IEventParams*>([&, text = std::string("old")](const QFX::IEventParams*) {
            // Overwrites the entry that is being executed. text lives inside the old callable and
            // is read after this call, so the old callable has to last until the walk is over.
            typed.AddByHashCode(typeid(EventKey::OnHitDock), id,
                                Engine::Callback<const QFX::IEventParams*>(
                                    [&](const QFX::IEventParams*) { journal.push_back("new"); }));
            journal.push_back(text);
        }));
    hub.RegisterListener<EventKey::OnHitDock>(Dock(c));
    // The first dispatch notes old and c:1, the second new and c:2, so the replacement keeps its
    // place ahead of c.
    hub.Dispatch(EventKey::OnHitDock{.id = 1});
    hub.Dispatch(EventKey::OnHitDock{.id = 2});
    EXPECT_EQ(journal, (V{"old", "c:1", "new", "c:2"}));
}

// Every kind of listener of a record type is served by the type-erased dispatch of the registry
// too, and a null record there stops at the first listener that needs one, as Dispatch<T>() does.
TEST_F(EventDispatcherTest, TheErasedDispatchServesEveryKindOfListener) {
    Handler a = Make("a"), b = Make("b"), c = Make("c");
    auto& typed = hub.ParamsEventObserver();
    hub.RegisterListener<EventKey::OnHitDock>(Engine::MakeCallback(&a, &Handler::Signal));
    // Here the identity is given directly as a number, and the callback receives the base pointer
    // as it is, so a null record is acceptable to this listener.
    typed.AddByHashCode(typeid(EventKey::OnHitDock), 77,
                        Engine::Callback<const QFX::IEventParams*>([&](const QFX::IEventParams* held) {
                            journal.push_back(held ? "held" : "none");
                        }));
    hub.RegisterListener<EventKey::OnHitDock>(Dock(b));
    hub.RegisterListener(Engine::MakeCallback(&c, &Handler::OnHitDockByValue));
    const EventKey::OnHitDock record{.id = 6};
    // The pointer is passed together with its type key, and one call serves four forms: no
    // argument, base pointer, reference and copy.
    typed.Dispatch(typeid(EventKey::OnHitDock), &record);
    EXPECT_EQ(journal, (V{"a", "held", "b:6", "c=6"}));
    journal.clear();
    // a ignores the record and the second listener accepts null, so both run. b stands third and
    // needs a record, so the throw comes there and c is not reached.
    EXPECT_THROW(typed.Dispatch(typeid(EventKey::OnHitDock), nullptr), QFX::Observer::MissingPayloadError);
    EXPECT_EQ(journal, (V{"a", "none"}));
}

// Emptying the whole typed channel from a listener: the walk finishes, later dispatches find nothing,
// and new registrations of the type are served again.
TEST_F(EventDispatcherTest, ClearingTheChannelDuringADispatchFinishesTheWalk) {
    Handler b = Make("b");
    hub.RegisterListener<EventKey::OnHitDock>([&] {
        journal.push_back("clearer");
        // Empties the table while it is being walked. b has not been called yet and still gets
        // record 7, while record 8 finds no listener.
        EventDispatcher::Instance().RemoveAllListener();
    });
    hub.RegisterListener<EventKey::OnHitDock>(Dock(b));
    hub.Dispatch(EventKey::OnHitDock{.id = 7});
    hub.Dispatch(EventKey::OnHitDock{.id = 8});
    EXPECT_EQ(journal, (V{"clearer", "b:7"}));
    EXPECT_FALSE(hub.ParamsEventObserver().HasKey(typeid(EventKey::OnHitDock)));
    hub.RegisterListener<EventKey::OnHitDock>(Dock(b));
    hub.Dispatch(EventKey::OnHitDock{.id = 9});
    EXPECT_EQ(journal.back(), "b:9");
}

TEST_F(EventDispatcherTest, ClearingTheTypedChannelLeavesIntegerListeners) {
    Handler a = Make("a"), b = Make("b");
    hub.RegisterListener<EventKey::OnHitDock>(Dock(a));
    hub.RegisterListener(3, Engine::MakeCallback(&b, &Handler::OnValue));
    // Called without a key this clears the typed table only; integer keys have a registry of their
    // own.
    hub.RemoveAllListener();
    hub.Dispatch(EventKey::OnHitDock{.id = 1});
    // The value travels as std::any, so 42 arrives as an int. The call below passes no value, and
    // the handler sees an empty any.
    hub.Dispatch(3, 42);
    hub.Dispatch(3);
    EXPECT_EQ(journal, (V{"b:42", "b:none"}));
    EXPECT_EQ(hub.IntEventObserver().LogPrefix(), "3");
}

TEST_F(EventDispatcherTest, IntegerKeysAreSeparateChannels) {
    Handler a = Make("a"), b = Make("b");
    hub.RegisterListener(1, Engine::MakeCallback(&a, &Handler::OnValue));
    hub.RegisterListener(2, Engine::MakeCallback(&b, &Handler::Signal));
    // The listener on key 2 takes no argument, so the string is dropped without being cast and its
    // type does not matter.
    hub.Dispatch(2, std::string("ignored"));
    hub.Dispatch(1, 9);
    // Key 1 loses a single listener by identity and key 2 is dropped whole; after either form a
    // dispatch on that key reaches nobody.
    hub.RemoveListener(1, Engine::MakeCallback(&a, &Handler::OnValue));
    hub.RemoveListener(2);
    hub.Dispatch(1, 10);
    hub.Dispatch(2);
    EXPECT_EQ(journal, (V{"b", "a:9"}));
}

} // namespace
