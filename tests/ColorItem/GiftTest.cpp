// The gift of every third right answer: the box drops in, a tap opens it, the reward flies to the
// collection and lands on its shelf; an interstitial may follow, and its answer may come after the
// child has left the game. Leaving at any moment leaves no tween or listener behind.

#include "ColorItemFixture.h"
#include "Engine/Storage/SettingsStore.h"
#include "QFXLib/Admob/AdsManager.h"
#include "QFXLib/Admob/HouseAdsChannel.h"

#include <vector>

namespace {

// A house-ads channel that always has an interstitial and keeps its answer until the test gives it.
class HeldHouseChannel : public QFX::Ads::HouseAdsChannel {
public:
    // Callbacks wait here in the order the ads were asked for, so the size also tells how many
    // interstitials have been shown.
    std::vector<std::function<void(bool)>> pending;

    bool HasAdsFromServer() const override { return true; }
    bool IsDefaultAssetsAble() const override { return true; }
    int AdCount() const override { return 5; }
    // Returning true reports the ad as shown while its answer is still owed. The callback is moved
    // into the list, so it outlives the session that made it and runs when the test calls it.
    bool ShowInterstitial(std::function<void(bool)> onShowAdFinished) override {
        pending.push_back(std::move(onShowAdFinished));
        return true;
    }
    bool ShowRewardVideo(std::function<void()>, std::function<void()> onClosed) override {
        // A closing callback may be empty, and calling an empty std::function throws.
        if (onClosed)
            onClosed();
        return false;
    }
};

struct ColorItemGiftTest : ColorItemTest {
    Engine::GameObject* CollectionObject() { return h->Find("Canvas/CollectionPanel"); }
    // Looks the panel up afresh on each call and gives null when there is none, because the panel
    // comes and goes with the game.
    CollectionPanel* Collection() {
        Engine::GameObject* o = CollectionObject();
        return o ? o->GetComponent<CollectionPanel>() : nullptr;
    }
    // Needs a confirmed tutorial and a learning phase with its covers off. It returns with the
    // third answer's gift still closed, so the caller decides when to tap it.
    void ThreeRightAnswers() {
        for (int i = 0; i < 3; ++i) {
            Learn();
            AnswerRight();
        }
    }
    // From the tap on the gift until the reward is on the shelf and the overlay is gone.
    void OpenGift() {
        h->TapObject(prefix + "GiftPanel/Gift");
        h->Seconds(4.5f);
    }
};

TEST_F(ColorItemGiftTest, TheThirdRightAnswerBringsTheGiftAndItsRewardLandsInTheCollection) {
    Spawn();
    ConfirmTutorial();
    ASSERT_NE(Collection(), nullptr) << "the collection is made beside the game";
    EXPECT_FALSE(CollectionObject()->ActiveSelf()) << "folded away";
    for (int i = 0; i < 2; ++i) {
        Learn();
        AnswerRight();
        EXPECT_FALSE(Active("GiftPanel")) << "no gift after answer " << i + 1;
    }
    Learn();
    TapCard(RightCard());
    // AnswerRight would wait 4.1 s here; 1.1 s is just enough for the box to come to rest. The
    // leaving test below stops at 0.7 s to catch it still falling.
    h->Seconds(1.1f);
    ASSERT_TRUE(Active("GiftPanel"));
    EXPECT_NEAR(Where("GiftPanel/Gift").y, 0, 1e-3) << "the box has dropped in";
    // The count stands at 1 after a first right answer and is back at 0 once the third has brought
    // the gift, so the next gift again takes three.
    EXPECT_EQ(Session()->adsCount, 0);

    OpenGift();
    EXPECT_EQ(gifts, 1);
    EXPECT_FALSE(Active("GiftPanel")) << "the overlay is gone";
    CollectionPanel* shelf = Collection();
    ASSERT_TRUE(shelf->enabled[0]);
    // Which reward is won is left open: any sprite from the session's list will do, as long as the
    // shelf really shows one of them.
    const auto& won = shelf->rewardImage[0]->sprite;
    ASSERT_NE(won, nullptr);
    const auto& rewards = Session()->rewardSprite;
    EXPECT_NE(std::find(rewards.begin(), rewards.end(), won), rewards.end());
    EXPECT_FALSE(shelf->enabled[1]);
    EXPECT_NEAR(Engine::Vector3::Distance(Where("GiftPanel/Stage/Reward"), Session()->rewardStartPos), 0,
                1e-3)
        << "the reward picture is back where it waits";

    // The collection button shows the shelf with the won item.
    h->TapObject(prefix + "CollectionButton");
    h->Seconds(0.6f);
    EXPECT_TRUE(CollectionObject()->ActiveSelf());

    // Three more right answers bring the next gift, whose reward takes the next slot.
    h->TapObject("Canvas/CollectionPanel/Window/CloseButton");
    // The panel has to be folded away before the cards below are played again, hence the wait
    // after its close button.
    h->Seconds(0.6f);
    ThreeRightAnswers();
    ASSERT_TRUE(Active("GiftPanel"));
    OpenGift();
    EXPECT_TRUE(shelf->enabled[1]);
}

TEST_F(ColorItemGiftTest, AnInterstitialAnsweringAfterTheGameIsGoneChangesNothing) {
    HeldHouseChannel house;
    Engine::SettingsStore& store = Engine::SettingsStore::Instance();
    // The ad counters live in a store shared beyond one game, so they are set here to known values
    // before the game can ask for an ad.
    store.SetInt(QFX::Ads::AdsManager::ShowAdCountKey, 2);
    store.SetInt(QFX::Ads::AdsManager::ShowVexaAdCountKey, 0);
    store.SetInt(QFX::Ads::AdsManager::ClickVexaAdCountKey, 0);
    QFX::Ads::AdsManager::Instance()->SetHouseChannel(&house);
    // Both baselines are taken after SetUp, so they already include the fixture's own three
    // listeners; the checks compare against them and not against zero.
    const int tweensBefore = Tweens();
    const std::size_t listenersBefore = Listeners();
    Spawn();
    ConfirmTutorial();
    ThreeRightAnswers();
    OpenGift();
    ASSERT_EQ(house.pending.size(), 1u) << "the gift is followed by an interstitial";
    EXPECT_FALSE(Active("GiftPanel")) << "the overlay went away before the ad";

    QFX::EventDispatcher::Instance().Dispatch<EventKey::OnReturnIngame>();
    Engine::GameObject::Destroy(root);
    // The step lets the destruction take effect, so the answer below reaches a callback whose
    // session no longer exists. That callback must not touch the session or start anything.
    h->Step();
    house.pending[0](true); // the ad closes after the child has left
    h->Seconds(1);
    EXPECT_EQ(Listeners(), listenersBefore);
    EXPECT_EQ(Tweens(), tweensBefore);
    EXPECT_EQ(h->Log().Count(Engine::LogLevel::Error), 0);

    // A new game afterwards starts from nothing and plays on.
    Spawn();
    ConfirmTutorial();
    Learn();
    EXPECT_TRUE(Session()->isRandom);
    // The first game's three answers and its gift must not carry over into this one.
    EXPECT_EQ(Session()->adsCount, 0);
    // The channel is a local of this test, so the ads manager has to let go of its address before
    // the test returns.
    QFX::Ads::AdsManager::Instance()->SetHouseChannel(nullptr);
}

// The order matters: the leaving test takes the parity of the value. Learning, FairyShowing and
// RewardFlying (0, 2, 4) leave through the return event, the other three (1, 3, 5) by destruction
// alone. Inserting a value shifts that split.
enum class Moment { Learning, QuizShuffling, FairyShowing, GiftDropping, RewardFlying, RewardLanding };

TEST_F(ColorItemGiftTest, LeavingAtAnyMomentLeavesNoTweenOrListenerAndNothingHappensLater) {
    const std::pair<Moment, const char*> moments[] = {
        {Moment::Learning, "learning"},          {Moment::QuizShuffling, "quiz shuffling"},
        {Moment::FairyShowing, "fairy showing"}, {Moment::GiftDropping, "gift dropping"},
        {Moment::RewardFlying, "reward flying"}, {Moment::RewardLanding, "reward landing"}};
    for (const auto& [moment, label] : moments) {
        SCOPED_TRACE(label);
        // Each moment gets its own harness; the first pass throws away the one the test framework
        // has just set up.
        TearDown();
        SetUp();
        const int tweensBefore = Tweens();
        const std::size_t listenersBefore = Listeners();
        Spawn();
        ConfirmTutorial();
        switch (moment) {
        case Moment::Learning:
            // No time passes after the tap, so the card's reveal is still running when the game
            // goes.
            TapCard(0);
            break;
        case Moment::QuizShuffling:
            for (int i = 0; i < 3; ++i) {
                TapCard(i);
                h->Seconds(1.1f);
            }
            // This makes 2.1 s since the third tap: the quiz comes at 2 s and the cards hop for
            // 0.6 s, so they are in mid-air.
            h->Seconds(1);
            break;
        case Moment::FairyShowing:
            Learn();
            // Learn ends 4.7 s after the third tap, about 2.7 s into the quiz. Three more seconds
            // make 5.7, past the five the fairy waits.
            h->Seconds(3);
            ASSERT_TRUE(Active("Fairy/Fairy"));
            break;
        case Moment::GiftDropping:
            for (int i = 0; i < 2; ++i) {
                Learn();
                AnswerRight();
            }
            Learn();
            TapCard(RightCard());
            h->Seconds(0.7f);
            break;
        case Moment::RewardFlying:
        case Moment::RewardLanding:
            ThreeRightAnswers();
            h->TapObject(prefix + "GiftPanel/Gift");
            // Both times lie inside the 4.5 s that OpenGift allows for the whole flight.
            h->Seconds(moment == Moment::RewardFlying ? 0.5f : 2.5f);
            break;
        }
        // If a changed duration made the moment miss its animation, the equal counts below would
        // prove nothing, so the test stops here instead.
        ASSERT_GT(Tweens(), tweensBefore) << "something runs when the child leaves";
        CollectionPanel* shelf = Collection();
        ASSERT_NE(shelf, nullptr);
        // Half of the moments leave by the menu's return button, the others by the game's end alone.
        if (static_cast<int>(moment) % 2 == 0)
            QFX::EventDispatcher::Instance().Dispatch<EventKey::OnReturnIngame>();
        // The collection sits under the canvas beside the game and not inside it, so destroying
        // the root does not take it along as a child; the session has to remove it. From here
        // until the next Spawn, root points at a destroyed object and Session() must not be
        // called.
        Engine::GameObject::Destroy(root);
        h->Step();
        EXPECT_EQ(Tweens(), tweensBefore);
        EXPECT_EQ(Listeners(), listenersBefore);
        EXPECT_EQ(CollectionObject(), nullptr) << "the collection goes with the game";
        // SetUp does not reset the fixture's counters, so clicks add up over the moments and are
        // compared with their value now.
        const int clicks = itemClicks;
        // Eight seconds outlast the fairy's five-second wait, giving a forgotten delay time to
        // fire.
        h->Seconds(8);
        EXPECT_EQ(itemClicks, clicks);
        EXPECT_EQ(Tweens(), tweensBefore);
    }
}

TEST_F(ColorItemGiftTest, ContentThatCannotMakeAFairQuizIsReportedAndTheGameDoesNotStart) {
    struct Case {
        const char* label;
        // The list {1, 1, 4} has three entries but two different colours. {0, 1, 42} passes that
        // count and fails on the entry at index 2.
        std::vector<int> indexList;
        const char* says;
    } cases[] = {{"two colours for three cards", {1, 1, 4}, "indexList holds 2 different colours"},
                 {"a colour without a record", {0, 1, 42}, "indexList[2] = 42 has no record"},
                 {"no colours", {}, "indexList holds 0 different colours"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        SetUp();
        // The list is replaced before the session's first frame, so its start-up check sees the
        // bad content.
        Spawn([&c](ColorItemSession& s) { s.indexList = c.indexList; });
        // Expecting exactly one report relies on the fresh harness of each case, whose log starts
        // empty.
        EXPECT_EQ(h->Log().Count(Engine::LogLevel::Error, c.says), 1);
        EXPECT_EQ(h->Log().Count(Engine::LogLevel::Error, "the game does not start"), 1);
        // The child's usual input is played all the same, to show that no tap can start the quiz
        // after the refusal.
        ConfirmTutorial();
        Learn();
        EXPECT_FALSE(Session()->isRandom);
        EXPECT_EQ(CollectionObject(), nullptr);
    }
}

} // namespace
