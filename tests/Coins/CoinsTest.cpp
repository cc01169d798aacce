// Coins, buying and the reward panels, played with the pointer on the practice shop (a heart-marked
// item, a locked item, a coin counter and a dropper of four coins) inside a screen canvas.

#include "DefaultAssets/Data/LocalDataManager.h"
#include "Engine/Content/Assets.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Testing/Harness.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "Game/Script/Manager/DataManager.h"
#include "Game/Script/Manager/GameManager.h"
#include "Game/Script/Object/CoinReward.h"
#include "Game/Script/Object/GiftBox.h"
#include "Game/Script/Object/ItemCoin.h"
#include "Game/Script/Panel/CollectionPanel.h"
#include "Game/Script/Panel/NoAdsPanel.h"
#include "Game/Script/Panel/NoCoinPanel.h"
#include "Game/Script/Panel/NoHeartPanel.h"
#include "Game/Script/Panel/RewardPanel.h"
#include "Game/Script/Panel/RewardedVideo.h"
#include "Game/Script/Panel/VideoOfferPanel.h"
#include "Game/Scripts/Item/HeartButton.h"
#include "Game/Scripts/Item/LockButton.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/HUDSystem/Manager/HUDSystem.h"
#include "QFXLib/Interface/EventKey.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Object paths in the tests are built on this prefix, because the shop is instantiated under the
// test's own Canvas object in SetUp. Panels live elsewhere, under HUDSystem, and are reached
// through Panel().
const std::string Shop = "Canvas/CoinShop/";
// HeartItem and LockedItem are indexes into the record's dataClothes, where 1 means still closed
// and 0 means opened. They are also the ids that OnUnlockItem carries.
constexpr int HeartItem = 3, HeartCost = 5, LockedItem = 4;

// Fixture that builds the two managers, a canvas and the practice shop, then records what the shop
// reports through events. Tests act by pointer taps or direct calls, let time pass with Step or
// Seconds, and compare the recorded vectors with the player record and the counter's text.
struct CoinsTest : testing::Test {
    std::unique_ptr<Engine::Testing::Harness> h;
    std::vector<int> reported; // OnStarChange payloads
    // Positions of the coins in flight, taken each time OnStarChange fires. If several coins are
    // flying, one arrival records them all, so tests that read this tap a single coin and look at
    // the first entry.
    std::vector<Engine::Vector3> landedAt;
    std::vector<int> unlocked;

    void SetUp() override {
        h = std::make_unique<Engine::Testing::Harness>();
        Engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        Engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
        Engine::GameObject* canvas = Engine::GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<Engine::UI::Canvas>();
        ASSERT_NE(h->Instantiate("Templates/Practice/CoinShop", canvas->GetTransform()), nullptr);
        auto& events = QFX::EventDispatcher::Instance();
        // The payload is stored as it comes. The coin's position has to be read here, inside the
        // event, because by the time a test looks again the coin has shrunk and been put away.
        events.RegisterListener<EventKey::OnStarChange>([this](const EventKey::OnStarChange& e) {
            reported.push_back(e.numberChange);
            for (ItemCoin* c : Coins())
                if (c->isMoveToPos)
                    landedAt.push_back(c->GetTransform()->Position());
        });
        events.RegisterListener<EventKey::OnUnlockItem>(
            [this](const EventKey::OnUnlockItem& e) { unlocked.push_back(e.id); });
        h->Step(2);
    }
    void TearDown() override { h.reset(); }

    // Returns the live record by reference, so a test can set a starting balance directly, without
    // going through Grant and without any coin dropping.
    UserData& Record() { return LocalDataManager::Instance()->userData; }
    CoinReward* Dropper() { return CoinReward::Instance(); }
    // Raw pointers in pool order, or an empty list when there is no dropper. Tests tap Coins()[0]
    // right after a drop, so they rely on the pool handing out its first coin first.
    std::vector<ItemCoin*> Coins() {
        std::vector<ItemCoin*> out;
        if (Dropper())
            for (auto& c : Dropper()->listCoins)
                out.push_back(c.Get());
        return out;
    }
    int ActiveCoins() {
        int n = 0;
        for (ItemCoin* c : Coins())
            n += c->GetGameObject()->ActiveSelf() ? 1 : 0;
        return n;
    }
    // Null means the panel has never been shown; one that was shown and closed is still found, but
    // inactive. Tests therefore assert non-null before reading ActiveSelf. Within the fixture this
    // name hides the global Panel type, which is why later tests write ::Panel.
    Engine::GameObject* Panel(const std::string& path) { return h->Find("HUDSystem/" + path); }
    std::string CounterText() {
        return h->Find(Shop + "CoinCounter/Count")->GetComponent<Engine::UI::Text>()->text;
    }
};

TEST_F(CoinsTest, TwoDropsShareThePoolAndOnlyFreeCoinsDrop) {
    // The return value is the number of coins that really dropped: 3 of 4 here, then only the 1
    // that is left, and 0 for a negative request.
    EXPECT_EQ(Dropper()->AnimDropCoinsReward(3), 3);
    EXPECT_EQ(Dropper()->AnimDropCoinsReward(3), 1) << "the pool has four coins";
    EXPECT_EQ(ActiveCoins(), 4);
    EXPECT_EQ(Dropper()->AnimDropCoinsReward(-1), 0);
    // Left alone every coin flies to the counter within 3.5 s plus its flight and shrink.
    h->Seconds(3.5f + 0.35f + 0.2f + 0.1f);
    // One report per coin that dropped, 3 + 1 = 4, although the calls asked for 6.
    EXPECT_EQ(reported.size(), 4u);
    EXPECT_EQ(ActiveCoins(), 0);
    EXPECT_FALSE(Dropper()->AnyInUse());
}

TEST_F(CoinsTest, ADropperShownAgainPutsItsCoinsAwayAndACoinInFlightStillFreesItself) {
    Dropper()->AnimDropCoinsReward(2);
    h->Step();
    // Puts coin 0 in flight while coin 1 still lies where it dropped, so hiding the dropper below
    // meets both states at once.
    h->Tap(Coins()[0]->GetTransform()->Position().XY());
    h->Step();
    Engine::GameObject* dropper = Dropper()->GetGameObject();
    dropper->SetActive(false);
    dropper->SetActive(true);
    EXPECT_EQ(ActiveCoins(), 0);
    EXPECT_EQ(Coins()[1]->GetTransform()->LocalPosition().x, 0);
    // Longer than the 3.5 s automatic flight delay, so a timer left over from before the dropper
    // was hidden would have fired by now. The full drop of 4 that follows shows that no coin
    // stayed marked as in use.
    h->Seconds(4);
    EXPECT_FALSE(Dropper()->AnyInUse()) << "both coins ended their lives";
    EXPECT_EQ(Dropper()->AnimDropCoinsReward(4), 4);
}

TEST_F(CoinsTest, ACoinTouchedFliesAtOnceAndASecondTouchDoesNothing) {
    Record().coin = 7;
    ASSERT_EQ(Dropper()->AnimDropCoinsReward(1), 1);
    h->Step();
    ItemCoin* coin = Coins()[0];
    const Engine::Vector2 at = coin->GetTransform()->Position().XY();
    h->Tap(at);
    EXPECT_TRUE(coin->isMoveToPos);
    // The position is read again because the coin may have moved since the first tap; the old
    // point could miss it and prove nothing.
    h->Tap(coin->GetTransform()->Position().XY());
    h->Seconds(0.6f);
    // The payload is 7, the balance set above, and not 1 for the coin: calling the dropper
    // directly only shows coins and leaves the balance alone.
    ASSERT_EQ(reported, std::vector<int>{7}) << "one arrival, reporting the balance";
    EXPECT_FALSE(coin->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(coin->IsAssignTween);
    h->Seconds(4);
    EXPECT_EQ(reported.size(), 1u) << "the cancelled automatic flight does not run later";
}

TEST_F(CoinsTest, TheCounterCountsUpAsTheCoinsLand) {
    Record().coin = 2;
    h->Step();
    EXPECT_EQ(CounterText(), "2");
    // Grant raises the balance immediately, while the counter shows the balance less the coins
    // still on their way: 5 - 3 = 2, then 3 after the tapped coin lands, then 5 when the other two
    // have flown by themselves.
    CoinReward::Grant(3);
    EXPECT_EQ(Record().coin, 5) << "the balance counts at once";
    h->Step();
    EXPECT_EQ(CounterText(), "2") << "the counter waits for the coins";
    h->Tap(Coins()[0]->GetTransform()->Position().XY());
    h->Seconds(0.4f);
    EXPECT_EQ(CounterText(), "3");
    h->Seconds(4);
    EXPECT_EQ(CounterText(), "5");
    // More coins than the pool holds: those it cannot show count at once.
    CoinReward::Grant(6);
    h->Step();
    // The balance is now 5 + 6 = 11, but only four coins can drop. The two without a coin count
    // straight away, so the counter reads 11 - 4 = 7 until the four land.
    EXPECT_EQ(CounterText(), "7");
    h->Seconds(4.5f);
    EXPECT_EQ(CounterText(), "11");
}

TEST_F(CoinsTest, ACoinFollowsTheCounterWhenItMovesMidFlight) {
    Engine::Transform* counter = h->Find(Shop + "CoinCounter/Icon")->GetTransform();
    Dropper()->AnimDropCoinsReward(1);
    h->Step();
    h->Tap(Coins()[0]->GetTransform()->Position().XY());
    // Short enough that the coin is still in the air when the counter moves. Landing on the new
    // position shows that the target is followed during the flight and not fixed at take-off.
    h->Seconds(0.15f);
    counter->SetPosition(counter->Position() + Engine::Vector3{2, -1, 0});
    h->Seconds(0.4f);
    ASSERT_EQ(landedAt.size(), 1u);
    EXPECT_NEAR(landedAt[0].x, counter->Position().x, 1e-3);
    EXPECT_NEAR(landedAt[0].y, counter->Position().y, 1e-3);
}

TEST_F(CoinsTest, ACoinWhoseCounterIsDestroyedMidFlightLandsWhereItWasAndFreesItself) {
    Engine::GameObject* counter = h->Find(Shop + "CoinCounter");
    // Copied before the counter is destroyed, since its transform cannot be read afterwards.
    const Engine::Vector3 last = h->Find(Shop + "CoinCounter/Icon")->GetTransform()->Position();
    Dropper()->AnimDropCoinsReward(2);
    h->Step();
    h->Tap(Coins()[0]->GetTransform()->Position().XY());
    h->Seconds(0.1f);
    Engine::GameObject::Destroy(counter);
    // Long enough for the untouched second coin to start its automatic flight with no counter left
    // at all. Both coins must still report and free themselves, hence two reports below.
    h->Seconds(4.5f);
    EXPECT_EQ(reported.size(), 2u);
    ASSERT_FALSE(landedAt.empty());
    EXPECT_NEAR(landedAt[0].x, last.x, 1e-3);
    EXPECT_EQ(ActiveCoins(), 0);
}

struct BuyCase {
    const char* name;
    int balance;
    bool bought;
};
// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second testing::Test base.
class BuyTest : public CoinsTest, public testing::WithParamInterface<BuyCase> {};

TEST_P(BuyTest, BuyingSpendsThePriceAndOpensTheItemOrOffersAVideo) {
    const BuyCase& c = GetParam();
    Record().coin = c.balance;
    ASSERT_EQ(Record().dataClothes.at(HeartItem), 1);
    h->TapObject(Shop + "HeartItem");
    h->Step();
    ASSERT_NE(Panel("BuyClothPanel"), nullptr);
    EXPECT_EQ(Panel("BuyClothPanel/Window/Cost")->GetComponent<Engine::UI::Text>()->text,
              std::to_string(HeartCost));
    h->TapObject("HUDSystem/BuyClothPanel/Window/BuyButton");
    h->Step(2);
    EXPECT_FALSE(Panel("BuyClothPanel")->ActiveSelf());
    if (c.bought) {
        // Worked through for the two buying cases: 5 - 5 = 0 and 40 - 5 = 35. With a balance of 4
        // the other branch expects the 4 to be untouched.
        EXPECT_EQ(Record().coin, c.balance - HeartCost);
        EXPECT_EQ(Record().dataClothes[HeartItem], 0);
        EXPECT_EQ(unlocked, std::vector<int>{HeartItem});
        // Null and not merely inactive: the offer must never have been opened during a successful
        // purchase.
        EXPECT_EQ(Panel("NoCoinPanel"), nullptr);
    } else {
        EXPECT_EQ(Record().coin, c.balance) << "nothing spent";
        EXPECT_EQ(Record().dataClothes[HeartItem], 1);
        EXPECT_TRUE(unlocked.empty());
        ASSERT_NE(Panel("NoCoinPanel"), nullptr);
        EXPECT_TRUE(Panel("NoCoinPanel")->ActiveSelf());
    }
    h->Step();
    // No coins are in flight here, so the counter has to equal the balance whether or not the
    // purchase went through.
    EXPECT_EQ(CounterText(), std::to_string(Record().coin));
}

INSTANTIATE_TEST_SUITE_P(Balance, BuyTest,
                         testing::Values(BuyCase{"ExactlyThePrice", HeartCost, true},
                                         BuyCase{"OneCoinShort", HeartCost - 1, false},
                                         BuyCase{"Plenty", 40, true}),
                         [](const testing::TestParamInfo<BuyCase>& info) {
                             // The name becomes part of the test's name, so GoogleTest needs it to
                             // be unique in the suite and free of spaces and punctuation.
                             return std::string(info.param.name);
                         });

TEST_F(CoinsTest, APriceThatIsNotACountOfCoinsBuysNothing) {
    Record().coin = 50;
    // A plain comparison of 50 with -5 would let this purchase through, and subtracting the price
    // would raise the balance to 55. The price itself has to be rejected, leaving balance and item
    // as they were.
    h->Find(Shop + "HeartItem")->GetComponent<HeartButton>()->cost = -5;
    h->TapObject(Shop + "HeartItem");
    h->Step();
    h->TapObject("HUDSystem/BuyClothPanel/Window/BuyButton");
    h->Step();
    EXPECT_EQ(Record().coin, 50);
    EXPECT_EQ(Record().dataClothes[HeartItem], 1);
    EXPECT_EQ(h->Log().Count(Engine::LogLevel::Error, "the price '-5' is not a count of coins"), 1);
}

TEST_F(CoinsTest, TheBalanceAndTheOpenedItemsAreSavedWithThePlayerRecord) {
    // Buying leaves 7 - 5 = 2. The record in memory is then overwritten with 0 coins and every
    // item closed, so the 2 and the opened item can only come back from the saved data.
    Record().coin = HeartCost + 2;
    h->TapObject(Shop + "HeartItem");
    h->Step();
    h->TapObject("HUDSystem/BuyClothPanel/Window/BuyButton");
    h->Step();
    ASSERT_TRUE(LocalDataManager::Instance()->SaveLocalData());
    Record().coin = 0;
    Record().dataClothes.assign(Record().dataClothes.size(), 1);
    ASSERT_TRUE(LocalDataManager::Instance()->LoadLocalData());
    EXPECT_EQ(Record().coin, 2);
    EXPECT_EQ(Record().dataClothes.at(HeartItem), 0);
    EXPECT_EQ(Record().dataClothes.at(LockedItem), 1);
}

TEST_F(CoinsTest, ALockWithNoVideoShowsTheNoticeWhichClosesItselfAndKeepsTheLock) {
    // With game time stopped, the notice can only grow, wait and close if it runs on unscaled
    // time. Closing it must also set the scale back to 1.
    Engine::Time::SetTimeScale(0);
    h->TapObject(Shop + "LockedItem");
    h->Step();
    ASSERT_NE(Panel("NoAdsPanel"), nullptr);
    EXPECT_TRUE(Panel("NoAdsPanel")->ActiveSelf());
    EXPECT_EQ(Record().dataClothes.at(LockedItem), 1);
    h->Seconds(1);
    EXPECT_TRUE(Panel("NoAdsPanel")->ActiveSelf()) << "it stays a second after growing in";
    h->Seconds(1.1f);
    EXPECT_FALSE(Panel("NoAdsPanel")->ActiveSelf());
    EXPECT_EQ(Engine::Time::TimeScale(), 1) << "the game runs at normal speed again";
    EXPECT_TRUE(unlocked.empty());
}

TEST_F(CoinsTest, TheRewardPanelWithNoVideoShowsTheNoticeAndStillPaysTheNormalCoinsOnce) {
    GameManager::Instance()->idSession = 0;
    HUDSystem::Instance()->Show<RewardPanel>({}, HUDSystem::ShowType::KeepCurrent);
    h->Seconds(1.1f);
    h->TapObject("HUDSystem/RewardPanel/Window/ClaimButton");
    h->Step();
    // Claim found no video and only brought up the notice, so closing is what settles the payment.
    // A total of 5 shows that the two taps together paid the normal amount a single time.
    h->TapObject("HUDSystem/RewardPanel/Window/CloseButton");
    h->Step();
    EXPECT_EQ(Record().coin, 5);
    EXPECT_TRUE(Panel("NoAdsPanel")->ActiveSelf());
    EXPECT_FALSE(Panel("RewardPanel")->ActiveSelf());
    EXPECT_EQ(ActiveCoins(), 4) << "five coins asked of a pool of four";
}

struct CloseCase {
    const char* name;
    int session;
    int coins; // paid when it is closed
};
class RewardCloseTest : public CoinsTest, public testing::WithParamInterface<CloseCase> {};

// Taps the close button once while the panel grows and again while it shrinks. The payment belongs
// to the first tap, so the second must neither pay again nor stop the panel from hiding.
TEST_P(RewardCloseTest, ClosedInTheMiddleOfItsAnimationItPaysOnceAndHides) {
    const CloseCase& c = GetParam();
    GameManager::Instance()->idSession = c.session;
    HUDSystem::Instance()->Show<RewardPanel>({}, HUDSystem::ShowType::KeepCurrent);
    h->Seconds(0.3f); // still growing in
    h->TapObject("HUDSystem/RewardPanel/Window/CloseButton");
    h->Seconds(0.2f); // now shrinking
    h->TapObject("HUDSystem/RewardPanel/Window/CloseButton");
    EXPECT_EQ(Record().coin, c.coins) << "paid at the first tap, once";
    h->Seconds(0.4f);
    EXPECT_FALSE(Panel("RewardPanel")->ActiveSelf());
    // Coins on screen are capped by the pool: 5 paid shows 4, 2 paid shows 2, and 0 paid shows
    // none.
    EXPECT_EQ(ActiveCoins(), std::min(c.coins, 4));
    EXPECT_EQ(Record().coin, c.coins);
}

INSTANTIATE_TEST_SUITE_P(Sessions, RewardCloseTest,
                         testing::Values(CloseCase{"Colouring", 0, 5}, CloseCase{"SecondGame", 1, 2},
                                         CloseCase{"OtherGame", 4, 0}),
                         [](const testing::TestParamInfo<CloseCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(CoinsTest, RewardPanelDestroyedMidShrinkKeepsTheCoinsItPaid) {
    GameManager::Instance()->idSession = 0;
    Engine::GameObject* panel =
        HUDSystem::Instance()->Show<RewardPanel>({}, HUDSystem::ShowType::KeepCurrent)->GetGameObject();
    h->Seconds(1.1f);
    h->TapObject("HUDSystem/RewardPanel/Window/CloseButton");
    h->Seconds(0.2f);
    // The panel goes away before its shrink can finish. The payment was made at the tap and the
    // coins belong to the shop's dropper, so neither depends on the panel living on.
    Engine::GameObject::Destroy(panel);
    h->Seconds(1);
    EXPECT_EQ(Record().coin, 5);
    EXPECT_EQ(ActiveCoins(), 4) << "the coins it paid still drop";
    h->Seconds(4);
    EXPECT_EQ(CounterText(), "5");
}

// T picks the panel to show and name must be the matching object name under HUDSystem, as the two
// are not checked against each other. The scale checks catch a grow animation that survives the
// close: it would leave a hidden panel above 0 or disturb the second showing.
template <class T> void CloseMidGrow(CoinsTest& t, const std::string& name) {
    HUDSystem::Instance()->Show<T>({}, HUDSystem::ShowType::KeepCurrent);
    t.h->Seconds(0.2f);
    t.h->TapObject("HUDSystem/" + name + "/Window/CloseButton");
    t.h->Seconds(0.6f);
    EXPECT_FALSE(t.Panel(name)->ActiveSelf()) << name;
    EXPECT_EQ(t.Panel(name)->GetTransform()->LocalScale().x, 0) << name;
    // Shown again it grows in from nothing and works as before.
    HUDSystem::Instance()->Show<T>({}, HUDSystem::ShowType::KeepCurrent);
    t.h->Seconds(0.6f);
    EXPECT_TRUE(t.Panel(name)->ActiveSelf()) << name;
    EXPECT_EQ(t.Panel(name)->GetTransform()->LocalScale().x, 1) << name;
}

TEST_F(CoinsTest, TheVideoOffersCloseInTheMiddleOfGrowingInAndOpenAgain) {
    CloseMidGrow<NoCoinPanel>(*this, "NoCoinPanel");
    CloseMidGrow<NoHeartPanel>(*this, "NoHeartPanel");
    EXPECT_EQ(Record().coin, 0);
}

TEST_F(CoinsTest, AVideoOfferWithNoVideoHandsOverToTheNoticeAndPaysNothing) {
    HUDSystem::Instance()->Show<NoHeartPanel>({}, HUDSystem::ShowType::KeepCurrent);
    h->Seconds(0.6f);
    h->TapObject("HUDSystem/NoHeartPanel/Window/ClaimButton");
    h->Step();
    // The offer gives way to the notice in the same step, so the child never has both to close.
    EXPECT_FALSE(Panel("NoHeartPanel")->ActiveSelf());
    EXPECT_TRUE(Panel("NoAdsPanel")->ActiveSelf());
    EXPECT_EQ(Record().coin, 0);
}

// The ads front may report an earned reward twice, or after the child has closed the panel.
TEST_F(CoinsTest, AVideoRewardReportedTwicePaysOnceAndClosesTheOffer) {
    ::Panel* offer = HUDSystem::Instance()->Show<NoHeartPanel>({}, HUDSystem::ShowType::KeepCurrent);
    h->Seconds(0.6f);
    auto earned = RewardedVideo::OncePerVideo(VideoOfferPanel::VideoReward(
        static_cast<VideoOfferPanel*>(offer), NoHeartPanel::VideoCoins, "Heart"));
    // OncePerVideo wraps the reward so that only the first call gets through. The guard belongs to
    // this one wrapper, so every video needs a wrapper of its own.
    earned();
    earned();
    EXPECT_EQ(Record().coin, NoHeartPanel::VideoCoins);
    EXPECT_FALSE(offer->GetGameObject()->ActiveSelf());
    EXPECT_EQ(ActiveCoins(), 4);
}

TEST_F(CoinsTest, AVideoRewardThatComesAfterThePanelIsGoneStillPays) {
    ::Panel* offer = HUDSystem::Instance()->Show<NoCoinPanel>({}, HUDSystem::ShowType::KeepCurrent);
    auto earned = RewardedVideo::OncePerVideo(
        VideoOfferPanel::VideoReward(static_cast<VideoOfferPanel*>(offer), NoCoinPanel::VideoCoins, "Heart"));
    GameManager::Instance()->idSession = 0;
    ::Panel* reward = HUDSystem::Instance()->Show<RewardPanel>({}, HUDSystem::ShowType::KeepCurrent);
    auto doubled =
        RewardedVideo::OncePerVideo(RewardPanel::VideoReward(static_cast<RewardPanel*>(reward), 0));
    // Both callbacks were made while their panels existed and are run after the panels are
    // destroyed. They must pay without touching the panel, and closing it is simply skipped.
    Engine::GameObject::Destroy(offer->GetGameObject());
    Engine::GameObject::Destroy(reward->GetGameObject());
    h->Step();
    earned();
    doubled();
    doubled();
    // Each reward counts once, even though doubled was called twice. The 0 is the session id that
    // was given to RewardPanel::VideoReward above.
    EXPECT_EQ(Record().coin, NoCoinPanel::VideoCoins + RewardPanel::CoinsAfterVideo(0));
    h->Seconds(5);
    EXPECT_EQ(CounterText(), std::to_string(Record().coin));
}

TEST_F(CoinsTest, AnEarnedUnlockOpensTheItemOnceAndAnUnknownItemIsRefused) {
    int skins = 0;
    // The expected id adds 1 and a wrong id adds 100, so a total of exactly 1 proves both that
    // there was one event and that it named the right item.
    QFX::EventDispatcher::Instance().RegisterListener<EventKey::OnChangeSkin>(
        [&skins](const EventKey::OnChangeSkin& e) { skins += e.id == LockedItem ? 1 : 100; });
    auto earned = RewardedVideo::OncePerVideo(LockButton::VideoReward(LockedItem, ItemType::Object));
    earned();
    earned();
    EXPECT_EQ(Record().dataClothes[LockedItem], 0);
    EXPECT_EQ(unlocked, std::vector<int>{LockedItem});
    EXPECT_EQ(skins, 1);
    // Called without the once-only wrapper, with an id outside the record. It must log one error
    // and send neither an unlock nor a skin change.
    LockButton::VideoReward(99, ItemType::Object)();
    EXPECT_EQ(unlocked.size(), 1u);
    EXPECT_EQ(skins, 1);
    EXPECT_EQ(h->Log().Count(Engine::LogLevel::Error, "item 99 is not in the player record"), 1);
}

TEST_F(CoinsTest, ASecondTapOnTheGiftWithinTwoSecondsIsIgnored) {
    int gifts = 0;
    QFX::EventDispatcher::Instance().RegisterListener<EventKey::OnGiftClick>(
        [&gifts](const EventKey::OnGiftClick&) { ++gifts; });
    h->TapObject(Shop + "Gift");
    h->Seconds(1.5f);
    h->TapObject(Shop + "Gift");
    EXPECT_EQ(gifts, 1);
    // Now 2.1 s after the first tap but only 0.6 s after the ignored one. The third tap counting
    // shows that an ignored tap does not restart the wait.
    h->Seconds(0.6f);
    h->TapObject(Shop + "Gift");
    EXPECT_EQ(gifts, 2);
}

TEST_F(CoinsTest, TheShelfFillsItsSixSlotsInOrderThenASeventhReplacesOne) {
    Engine::GameObject* canvas = h->Find("Canvas");
    Engine::GameObject* shelf = h->Instantiate("UI/CollectionPanel", canvas->GetTransform());
    ASSERT_NE(shelf, nullptr);
    h->Seconds(0.6f);
    EXPECT_FALSE(shelf->ActiveSelf()) << "it starts folded away";
    auto* panel = shelf->GetComponent<CollectionPanel>();
    auto star = Engine::Assets::LoadSprite("Sprites/UI/Star");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(panel->OnCollectReward(star), i);
    // Which slot is replaced is not fixed, so the test checks only that the index lies in 0 to 5
    // before using it. The heart differs from the six stars, so finding it there proves that the
    // returned slot is the one that changed.
    const int seventh = panel->OnCollectReward(Engine::Assets::LoadSprite("Sprites/UI/Heart"));
    ASSERT_GE(seventh, 0);
    ASSERT_LT(seventh, 6);
    EXPECT_EQ(panel->rewardImage[static_cast<std::size_t>(seventh)]->sprite->name, "Sprites/UI/Heart");
    // Opened and closed again in the middle of growing: it folds away.
    shelf->SetActive(true);
    h->Seconds(0.2f);
    h->TapObject("Canvas/CollectionPanel/Window/CloseButton");
    h->Seconds(0.6f);
    EXPECT_FALSE(shelf->ActiveSelf());
    // Sent while the shelf is folded away, so the panel has to react to the event, and be
    // destroyed, even when it is inactive.
    QFX::EventDispatcher::Instance().Dispatch<EventKey::OnReturnIngame>();
    h->Step();
    EXPECT_EQ(h->Find("Canvas/CollectionPanel"), nullptr);
}

} // namespace
