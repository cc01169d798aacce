// The fairy's wait for an idle child: it calls back once nothing has been touched for the wait, and
// every touch starts the wait over.

#include "MixColorFixture.h"

namespace {

TEST_F(MixColorTest, TheIdleWaitCallsBackAfterTheQuietTimeAndATouchStartsItOver) {
    Spawn();
    MixColorTut* tut = Object("Tutorial")->GetComponent<MixColorTut>();
    ASSERT_NE(tut, nullptr);
    ASSERT_FLOAT_EQ(tut->noReactTime, 5);
    int calls = 0;
    tut->WaitUserNoReact([&calls] { ++calls; });
    h->Seconds(4);
    EXPECT_EQ(calls, 0);
    h->Tap({0, 3}); // on the wall, away from every flask
    h->Seconds(4);
    EXPECT_EQ(calls, 0) << "the touch started the five seconds over";
    h->Seconds(1.2f);
    EXPECT_EQ(calls, 1);
    h->Seconds(6);
    EXPECT_EQ(calls, 1) << "once";

    // A first-time wait uses the shorter start delay, once.
    tut->isFirstTime = true;
    tut->WaitUserNoReact([&calls] { ++calls; });
    h->Seconds(3.1f);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(tut->isFirstTime);
}

} // namespace
