#include "Engine/Core/Callback.h"

#include "Engine/Core/Object.h"

#include <gtest/gtest.h>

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
    e += MakeCallback(&a, &Listener::Hit);
    e.Invoke();
    EXPECT_EQ(a.hits, 1);
    e -= MakeCallback(&a, &Listener::Hit);
    e.Invoke();
    EXPECT_EQ(a.hits, 1);
    EXPECT_TRUE(e.Empty());
}

TEST(Callback, LambdasAreEqualOnlyToTheirCopies) {
    int n = 0;
    Callback<> c([&] { ++n; });
    Callback<> copy = c;
    Callback<> other([&] { ++n; });
    EXPECT_EQ(c, copy);
    EXPECT_NE(c, other);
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
    EXPECT_FALSE(ref);
}
