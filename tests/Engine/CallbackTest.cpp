/*
 * Checks when callbacks count as equal, what copies and moves do to the callable they hold, which
 * function a member callback ends up calling, and when a Ref reads empty. Most of the tests log
 * their calls to a vector and compare the whole sequence, so a missing, repeated or misdirected
 * call shows up as well as a wrong final value. CheckCopiesAndMoves runs the same steps on a
 * callable stored inside the callback and on one too large for that, so the two kinds of storage
 * must behave alike.
 */
#include "Engine/Core/Callback.h"

#include "Engine/Core/Object.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Engine;

namespace {
struct Listener {
    int hits = 0;
    void Hit() { ++hits; }
    void Other() {}
};
} // namespace

TEST(Callback, SameMemberOfSameObjectHasTheSameIdentity) {
    Listener a, b;
    // Both sides are separate temporaries, so equality has to come from the object and member pair
    // and not from the callback instance.
    EXPECT_EQ(MakeCallback(&a, &Listener::Hit), MakeCallback(&a, &Listener::Hit));
    EXPECT_NE(MakeCallback(&a, &Listener::Hit), MakeCallback(&b, &Listener::Hit));
    EXPECT_NE(MakeCallback(&a, &Listener::Hit), MakeCallback(&a, &Listener::Other));
    EXPECT_EQ(MakeCallback(&a, &Listener::Hit).Identity().Number(),
              MakeCallback(&a, &Listener::Hit).Identity().Number());
}

TEST(Callback, EventAddsOnceAndRemovesWithAFreshlyBuiltCallback) {
    Listener a;
    Event<> e;
    e += MakeCallback(&a, &Listener::Hit);
    // Adding an equal callback again changes nothing: one Invoke gives 1 hit, not 2.
    e += MakeCallback(&a, &Listener::Hit);
    e.Invoke();
    EXPECT_EQ(a.hits, 1);
    // Removal matches by identity, so a listener need not keep the callback it added.
    e -= MakeCallback(&a, &Listener::Hit);
    e.Invoke();
    EXPECT_EQ(a.hits, 1);
    EXPECT_TRUE(e.Empty());
}

TEST(Callback, LambdasAreEqualOnlyToTheirCopies) {
    int n = 0;
    Callback<> c([&] { ++n; });
    Callback<> copy = c;
    // The text matches c's lambda, but a callback made from a lambda equals only its copies. Code
    // that must recognise such a callback later has to keep a copy of it.
    Callback<> other([&] { ++n; });
    EXPECT_EQ(c, copy);
    EXPECT_NE(c, other);
}

namespace {
// Builds a callback from `make(log, keep)` (a counting lambda holding `keep`), copies and moves it
// around, and checks each copy counts on its own state and the state is released exactly once.
template <bool Inline, class Make> void CheckCopiesAndMoves(Make make) {
    // The call to make is inside decltype and never runs, so the null arguments are harmless. The
    // build fails if the callable lands in the other kind of storage than the test means to cover.
    static_assert(Callback<>::StoresInline<decltype(make(nullptr, nullptr))> == Inline);
    std::vector<int> log;
    std::weak_ptr<int> watch;
    {
        auto keep = std::make_shared<int>(0);
        // A weak pointer adds no owner: once keep is moved away, only the callables inside the
        // callbacks hold the state alive.
        watch = keep;
        Callback<> a(make(&log, std::move(keep)));
        a();
        Callback<> b = a; // b starts from a's count
        a();
        b();
        Callback<> c = std::move(a);
        EXPECT_FALSE(a);
        c();
        Callback<> d([] {});
        d = c; // d drops its own callable and counts from c's state
        // Emptying c must not disturb d, which holds its own copy with the count at 3 and so logs
        // 4 next.
        c = Callback<>();
        d();
        // b's old callable, with its count at 2, is released here. b takes over d's count of 4 and
        // logs 5.
        b = std::move(d);
        b();
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_EQ(log, (std::vector<int>{1, 2, 2, 3, 4, 5}));
    EXPECT_TRUE(watch.expired()) << "the callable's state is released with the last callback";
}
} // namespace

TEST(Callback, CopiesAndMovesCallTheirOwnCopyOfAnInlineCallable) {
    CheckCopiesAndMoves<true>([](std::vector<int>* log, std::shared_ptr<int> keep) {
        return [log, keep, n = 0]() mutable { log->push_back(++n); };
    });
}

TEST(Callback, CopiesAndMovesCallTheirOwnCopyOfALargeCallable) {
    CheckCopiesAndMoves<false>([](std::vector<int>* log, std::shared_ptr<int> keep) {
        // The 64 bytes of pad push the callable out of inline storage. pad[0] is zero, so the
        // logged counts stay those of the inline case.
        return [log, keep, n = 0, pad = std::array<char, 64>{}]() mutable { log->push_back(++n + pad[0]); };
    });
}

TEST(Callback, CopiesOfAPlainLambdaKeepTheirOwnState) {
    std::vector<int> log;
    // Holds just a reference and an int, so its bytes can be copied directly. The count must still
    // be separate in each copy: a logs 1 and 2, and b, copied at 1, logs its own 2.
    auto counting = [&log, n = 0]() mutable { log.push_back(++n); };
    static_assert(Callback<>::StoresInline<decltype(counting)> &&
                  std::is_trivially_copyable_v<decltype(counting)>);
    Callback<> a(counting);
    a();
    Callback<> b = a;
    a();
    b();
    EXPECT_EQ(log, (std::vector<int>{1, 2, 2}));
}

TEST(Callback, NothingToCallMakesAnEmptyCallback) {
    void (*none)(int) = nullptr;
    Callback<int> fromNull(none);
    Callback<int> fromEmpty(std::function<void(int)>{});
    Callback<int> fromFunction(std::function<void(int)>([](int) {}));
    EXPECT_FALSE(fromNull);
    EXPECT_FALSE(fromEmpty);
    EXPECT_TRUE(fromFunction);
    fromNull(1); // does nothing
    // Calling an empty std::function directly would throw. The callback notices the emptiness when
    // it is built, so this call returns quietly.
    fromEmpty(1);
}

namespace {
struct Speaker {
    std::vector<std::string>* log;
    explicit Speaker(std::vector<std::string>* l) : log(l) {}
    virtual ~Speaker() = default;
    virtual void Say(int n) { log->push_back("Speaker::Say " + std::to_string(n)); }
};
struct Loud : Speaker {
    using Speaker::Speaker;
    void Say(int n) override { log->push_back("Loud::Say " + std::to_string(n)); }
};
struct Second {
    std::string name = "second";
    std::vector<std::string>* log = nullptr;
    void Plain(int n) { log->push_back(name + " " + std::to_string(n)); }
    int Counted(int n) {
        log->push_back("counted " + std::to_string(n));
        return n;
    }
};
struct Tag {
    int tag = 0;
};
// Second sits after Tag: a member of Second called on a Tagged needs the object pointer adjusted.
struct Tagged : Tag, Second {};
// Builds its callback while it is still being constructed, before the override exists.
struct EarlyBinder {
    std::vector<std::string>* log;
    Callback<int> bound;
    explicit EarlyBinder(std::vector<std::string>* l) : log(l) {
        // At this point the object is still only an EarlyBinder, even when a LateOverride is being
        // made, so a function looked up now would be the base one.
        bound = MakeCallback(this, &EarlyBinder::Say);
    }
    virtual ~EarlyBinder() = default;
    virtual void Say(int) { log->push_back("EarlyBinder::Say"); }
};
struct LateOverride : EarlyBinder {
    using EarlyBinder::EarlyBinder;
    void Say(int) override { log->push_back("LateOverride::Say"); }
};
} // namespace

TEST(Callback, MemberCallbacksCallTheFunctionTheObjectWouldCall) {
    std::vector<std::string> log;
    Second second{"alone", &log};
    Tagged tagged;
    tagged.log = &log;
    Loud loud(&log);
    MakeCallback(&second, &Second::Plain)(1);
    // Tagged keeps the default name, so "second 2" in the log shows that the call reached the
    // Second part and not the Tag at the front.
    MakeCallback(&tagged, static_cast<void (Tagged::*)(int)>(&Second::Plain))(2); // object pointer adjusted
    MakeCallback(static_cast<Speaker*>(&loud), &Speaker::Say)(3);                 // virtual: the override
    MakeCallback(&loud, &Loud::Say)(4);
    MakeCallback(&second, &Second::Counted)(5); // a result is dropped
    EXPECT_EQ(log,
              (std::vector<std::string>{"alone 1", "second 2", "Loud::Say 3", "Loud::Say 4", "counted 5"}));

    log.clear();
    LateOverride late(&log);
    late.bound(0);
    EXPECT_EQ(log, std::vector<std::string>{"LateOverride::Say"})
        << "a virtual member is looked up when called, not when the callback is built";
}

namespace {
struct Thing : Object {};
} // namespace

TEST(Ref, ReadsEmptyOnceTheObjectIsGone) {
    Ref<Thing> ref;
    EXPECT_FALSE(ref);
    {
        Thing t;
        ref = Ref<Thing>(&t);
        EXPECT_EQ(ref.Get(), &t);
    }
    // Nothing resets ref: the end of t's scope alone makes it read empty.
    EXPECT_FALSE(ref);
}
