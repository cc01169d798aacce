// The video announcement: it counts down five real seconds with the game paused or not, shows only
// the banner it is asked for, and calls its callback once when the count ends or run is tapped,
// never when it is closed.

#include "QFXLib/NET/RewardInterstitialPopup/RewardInterstitialPopup.h"

#include "Engine/Runtime/Time.h"
#include "Engine/Testing/Harness.h"

#include <gtest/gtest.h>

using QFX::Ads::RewardInterstitialPopup;

namespace {

TEST(RewardInterstitialPopup, CountdownEndRunAndCloseEachEndTheDialog) {
    struct Case {
        const char* label;
        const char* tap; // nothing: let the count run out
        float after;
        int shows;
    };
    for (const Case& c : std::vector<Case>{{"count ends", nullptr, 5.5f, 1},
                                           {"run tapped", "RewardInterPopup/Dialog/RunButton", 0.5f, 1},
                                           {"closed", "RewardInterPopup/Dialog/CloseButton", 0.5f, 0}}) {
        SCOPED_TRACE(c.label);
        Engine::Testing::Harness h;
        Engine::Time::SetTimeScale(0); // a paused game does not hold the count
        auto* popup = RewardInterstitialPopup::Instance();
        ASSERT_NE(popup, nullptr);
        EXPECT_FALSE(popup->dialog->ActiveSelf());
        int shows = 0;
        popup->OpenDialog([&] { ++shows; }, "Hearts");
        h.Step();
        EXPECT_TRUE(popup->dialog->ActiveSelf());
        EXPECT_TRUE(h.Find("RewardInterPopup/Dialog/Banners/Hearts")->ActiveSelf());
        EXPECT_FALSE(h.Find("RewardInterPopup/Dialog/Banners/Coins")->ActiveSelf());
        EXPECT_EQ(popup->runAdsText->text, "Video starting in 5...");
        h.Seconds(0.3f);
        if (c.tap)
            h.TapObject(c.tap);
        h.Seconds(c.after);
        EXPECT_EQ(shows, c.shows);
        EXPECT_FALSE(popup->dialog->ActiveSelf());
        h.Seconds(6);
        EXPECT_EQ(shows, c.shows) << "never a second call";
        Engine::Time::SetTimeScale(1);
    }
}

} // namespace
