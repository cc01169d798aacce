/*
 * Runs a colour game in rounds of two phases. InitPicture shows one colour on all cards and
 * OnItemClick counts the taps; once enough are in, InitRandomPicture deals a different colour to
 * each card and the child must find the learnt one. RightAnswer schedules the next round and at
 * intervals shows a gift, which passes through OnGiftClick, RewardLanded, RewardCollected and
 * AfterGift. isRandom tells the phases apart, while randomList, targetId and currentColor link
 * them. OnStart runs Check first, because the later steps index the lists on its word.
 */
#include "Game/Script/Session/ColorItemSession/ColorItemSession.h"

#include "Engine/Content/Assets.h"
#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Tween/Shortcuts.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/Image.h"
#include "Game/Script/Animation/TeacherPelkoAnimation.h"
#include "Game/Script/Data/ContentTable.h"
#include "Game/Script/Item/FlashScreen.h"
#include "Game/Script/Manager/DataManager.h"
#include "Game/Script/Manager/EffectManager.h"
#include "Game/Script/Manager/GameAnalytics.h"
#include "Game/Script/Manager/SoundManager.h"
#include "Game/Script/Panel/CollectionPanel.h"
#include "Game/Script/Panel/PanelVoice.h"
#include "Game/Script/Session/ColorItemSession/ColorItemTut.h"
#include "Game/Script/Session/ColorItemSession/ItemReward.h"
#include "Game/Script/Session/ColorItemSession/PictureItem.h"
#include "Game/Script/Session/MixColorSession/MixColorTut.h"
#include "QFXLib/Admob/AdsManager.h"
#include "QFXLib/Common/RandomNoRepeat.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/HUDSystem/Button/ButtonBase.h"
#include "QFXLib/Tutorial/Scripts/IdleHint.h"

#include <algorithm>
#include <random>

ENGINE_COMPONENT(ColorItemSession, "ColorItemSession");

namespace {
// A delay counts from the step that sets it. From the gift tap the reward lands after 0.2 + 0.5 s,
// is shown for 1 s, flies for 0.5 + 0.5 s and waits 1 s, so the flash starts at 3.7 s.
constexpr float RewardGrowSeconds = 0.5f, RewardJumpDelay = 0.2f, RewardJumpSeconds = 0.5f;
constexpr float RewardShowSeconds = 1;
constexpr float RewardShrinkDelay = 0.75f, RewardShrinkSeconds = 0.5f;
constexpr float RewardFlyDelay = 0.5f, RewardFlySeconds = 0.5f;
constexpr float FlashDelay = 1, FlashSeconds = 0.5f;

// The distribution includes both ends, so n = 3 gives 0, 1 or 2. n must be at least 1, or the
// range would be turned round.
int UniformIndex(std::size_t n) {
    return std::uniform_int_distribution<int>(0,
                                              static_cast<int>(n) - 1)(Engine::Runtime::Current().Random());
}
} // namespace

void ColorItemSession::Describe(Engine::Fields<ColorItemSession>& f) {
    f.Field("pelkoAnimation", &ColorItemSession::pelkoAnimation);
    f.Field("pictureItem", &ColorItemSession::pictureItem);
    f.Field("indexList", &ColorItemSession::indexList);
    f.Field("colorImage", &ColorItemSession::colorImage);
    f.Field("giftPanel", &ColorItemSession::giftPanel);
    f.Field("giftTrans", &ColorItemSession::giftTrans);
    f.Field("itemReward", &ColorItemSession::itemReward);
    f.Field("rewardSprite", &ColorItemSession::rewardSprite);
    f.Field("colorTut", &ColorItemSession::colorTut);
    f.Field("fairyPos", &ColorItemSession::fairyPos);
    f.Field("collectionButton", &ColorItemSession::collectionButton);
    f.Field("quizVoice", &ColorItemSession::quizVoice);
}

// Whatever goes through here is stopped by KillAll in OnDestroy, which matters because many of the
// callbacks capture this.
void ColorItemSession::Keep(Engine::Tween::Handle h) {
    steps.Keep(h);
}

// Runs a call after a delay, tied to this object's life and also kept in steps. The phases and the
// gift chain are built from such calls, each scheduling the next.
void ColorItemSession::Later(float seconds, std::function<void()> call) {
    Keep(Engine::Tween::DelayedCall(seconds, std::move(call), true).SetTarget(this, Life()));
}

// Returns the first problem found, or an empty string when the content can be played.
// colorItemData must be loaded and colorPool filled before the call.
std::string ColorItemSession::Check() const {
    if (pictureItem.empty() || std::any_of(pictureItem.begin(), pictureItem.end(),
                                           [](const Engine::Ref<PictureItem>& p) { return !p; }))
        return "pictureItem must list the cards, each set";
    if (!colorImage || !giftPanel || !giftTrans || !itemReward)
        return "colorImage, giftPanel, giftTrans and itemReward must all be set";
    if (rewardSprite.empty() ||
        std::any_of(rewardSprite.begin(), rewardSprite.end(), [](const auto& s) { return !s; }))
        return "rewardSprite must list at least one picture, each set";
    const auto& colors = colorItemData->colorItem;
    for (std::size_t i = 0; i < indexList.size(); ++i) {
        const int n = indexList[i];
        const std::string where = "indexList[" + std::to_string(i) + "] = " + std::to_string(n);
        if (n < 0 || static_cast<std::size_t>(n) >= colors.size())
            return where + " has no record in ColorItemData (it holds " + std::to_string(colors.size()) +
                   " colours)";
        const auto& record = colors[static_cast<std::size_t>(n)];
        if (!record.colorSprite)
            return where + ": colorItem[" + std::to_string(n) + "].colorSprite is not set";
        // Card i reads itemSprite[i], so three cards need at least three pictures in each listed
        // colour; extra ones are accepted if they are set.
        if (record.itemSprite.size() < pictureItem.size() ||
            std::any_of(record.itemSprite.begin(), record.itemSprite.end(), [](const auto& s) { return !s; }))
            return where + ": colorItem[" + std::to_string(n) + "].itemSprite needs " +
                   std::to_string(pictureItem.size()) + " pictures, one per card";
    }
    // Two cards of one colour would make a quiz with two right answers, one of them judged wrong.
    if (colorPool.size() < pictureItem.size())
        return "indexList holds " + std::to_string(colorPool.size()) + " different colours; the " +
               std::to_string(pictureItem.size()) + " cards need as many";
    return {};
}

void ColorItemSession::OnStart() {
    if (DataManager* data = DataManager::Instance()) {
        data->LoadColorItemData();
        colorItemData = data->GetColorItemData();
    } else {
        // With no DataManager in the scene the table is loaded directly, so the session can still
        // start.
        colorItemData = ContentTable::Load<ColorItemData>(ColorItemData::kAssetName);
    }
    const std::string where = "ColorItemSession '" + gameObject->Path() + "'";
    if (!colorItemData) {
        Engine::Log::Error(where +
                           ": the content table ColorItemData could not be loaded; the game does not start");
        return;
    }
    // Duplicates are dropped and the first occurrence keeps its place: an indexList of 0, 2, 2, 5
    // gives a pool of 0, 2, 5. Check compares that reduced size with the number of cards.
    colorPool.clear();
    for (int n : indexList)
        if (std::find(colorPool.begin(), colorPool.end(), n) == colorPool.end())
            colorPool.push_back(n);
    if (std::string problem = Check(); !problem.empty()) {
        Engine::Log::Error(where + ": " + problem + "; the game does not start");
        // Leaving here means no listener, no collection panel and no idle hint, and started stays
        // false.
        colorItemData.reset();
        return;
    }
    started = true;

    // Taken before any gift moves the reward, since RewardCollected puts it back here for the next
    // one.
    rewardStartPos = itemReward->GetTransform()->Position();
    if (ButtonBase* button = collectionButton.Get())
        button->onClick += Engine::MakeCallback(this, &ColorItemSession::OnCollectionClick);
    CreateCollectionPanel();

    // Holds the card positions 0, 1, 2 and so on. The quiz shuffles them, and InitPicture falls
    // back on them when no other candidate is left.
    index.clear();
    for (std::size_t i = 0; i < pictureItem.size(); ++i)
        index.push_back(static_cast<int>(i));
    // The colours must be drawn before InitPicture runs, as it picks the target from randomList.
    RandomColor();
    Later(FirstPhaseDelay, [this] { InitPicture(); });

    // OnItemClick is not registered here. OnCompleteTut does that, so taps made during the
    // tutorial do not reach the counter.
    auto& events = QFX::EventDispatcher::Instance();
    events.RegisterListener<EventKey::OnCompleteTut>(
        Engine::MakeCallback(this, &ColorItemSession::OnCompleteTut));
    events.RegisterListener<EventKey::OnGiftClick>(
        Engine::MakeCallback(this, &ColorItemSession::OnGiftClick));
    listening = true;
    QFX::Tutorial::IdleHint::Attach(gameObject, [this] { return NextHint(); });
}

void ColorItemSession::OnDestroy() {
    // delayTween is not kept in steps, so it needs its own Kill.
    delayTween.Kill();
    steps.KillAll();
    if (ButtonBase* button = collectionButton.Get())
        button->onClick -= Engine::MakeCallback(this, &ColorItemSession::OnCollectionClick);
    // The return button already took it away; any other end of the game takes it too.
    if (CollectionPanel* panel = collectionPanel.Get())
        Engine::GameObject::Destroy(panel->GetGameObject());
    auto& events = QFX::EventDispatcher::Instance();
    if (listening) {
        events.RemoveListener<EventKey::OnCompleteTut>(
            Engine::MakeCallback(this, &ColorItemSession::OnCompleteTut));
        events.RemoveListener<EventKey::OnGiftClick>(
            Engine::MakeCallback(this, &ColorItemSession::OnGiftClick));
    }
    // Item clicks have a flag of their own because the game can end before the tutorial is
    // completed.
    if (listeningItems)
        events.RemoveListener<EventKey::OnItemClick>(
            Engine::MakeCallback(this, &ColorItemSession::OnItemClick));
    listening = listeningItems = false;
}

void ColorItemSession::CreateCollectionPanel() {
    // The panel goes under the grandparent if there is one, otherwise under the parent. It is no
    // child of this object, which is why OnDestroy has to destroy it explicitly.
    Engine::Transform* parent = GetTransform()->Parent();
    if (parent && parent->Parent())
        parent = parent->Parent();
    Engine::GameObject* panel = Engine::ObjectLoader::Instantiate(CollectionPanelPath, parent);
    if (!panel) {
        Engine::Log::Error("ColorItemSession '" + gameObject->Path() + "': the template " +
                           CollectionPanelPath + " could not be made; won items are not kept");
        return;
    }
    collectionPanel = panel->GetComponent<CollectionPanel>();
    if (!collectionPanel)
        Engine::Log::Error(std::string("ColorItemSession: the template ") + CollectionPanelPath +
                           " has no CollectionPanel; won items are not kept");
}

void ColorItemSession::OnCollectionClick() {
    if (CollectionPanel* panel = collectionPanel.Get())
        panel->Show({}, false);
}

void ColorItemSession::OnCompleteTut() {
    // The flag keeps the handler registered once even if OnCompleteTut is raised again.
    if (!listeningItems) {
        QFX::EventDispatcher::Instance().RegisterListener<EventKey::OnItemClick>(
            Engine::MakeCallback(this, &ColorItemSession::OnItemClick));
        listeningItems = true;
    }
    // Cards tapped while the tutorial was up were not counted: cover them again, or the phase could
    // never reach its three taps.
    if (!isRandom) {
        countItem = 0;
        for (const Engine::Ref<PictureItem>& card : pictureItem)
            if (PictureItem* c = card.Get()) {
                c->Hide(0);
                c->ResetScroll();
            }
    }
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayColorItem();
}

// Draws one colour per card from the pool, so randomList[i] is the colour card i will show in the
// quiz. A pool of 0, 3, 5 could give 5, 0, 3. Check has made sure the pool has enough colours for
// all the cards.
void ColorItemSession::RandomColor() {
    QFX::Common::RandomNoRepeat<int> drawer(colorPool);
    randomList.clear();
    for (std::size_t i = 0; i < pictureItem.size(); ++i)
        randomList.push_back(drawer.Random());
}

// Finds the card by id, which both deals set to its place in pictureItem. The id stays with the
// card when the cards jump to other places.
PictureItem* ColorItemSession::TargetCard() const {
    for (const Engine::Ref<PictureItem>& card : pictureItem)
        if (PictureItem* c = card.Get(); c && c->id == targetId)
            return c;
    return nullptr;
}

void ColorItemSession::InitPicture() {
    // A new colour each phase: the last one learnt is not the target again while another is drawn.
    std::vector<int> candidates;
    // The candidates are card positions, not colours. With randomList 5, 0, 3 and currentColor 0
    // they are 0 and 2; drawing 2 makes targetId 2 and currentColor 3.
    for (std::size_t i = 0; i < randomList.size(); ++i)
        if (randomList[i] != currentColor)
            candidates.push_back(static_cast<int>(i));
    // Reached when every drawn colour equals the last one, as with a single card and a pool of one
    // colour. The colour then has to repeat.
    if (candidates.empty())
        candidates = index;
    targetId = candidates[static_cast<std::size_t>(UniformIndex(candidates.size()))];
    currentColor = randomList[static_cast<std::size_t>(targetId)];
    const ColorItemData::ColorItem& color = colorItemData->colorItem[static_cast<std::size_t>(currentColor)];
    colorImage->sprite = color.colorSprite;
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySfxScroll();

    for (std::size_t i = 0; i < pictureItem.size(); ++i) {
        PictureItem* card = pictureItem[i].Get();
        card->id = static_cast<int>(i);
        card->ResetScroll();
        card->Hide(PictureItem::RevealSeconds);
        // All cards get the same colour here, each with its own picture of it.
        card->SetItem(color.itemSprite[i]);
    }
    Engine::Log::Info("Set Item");
    countItem = 0;
    isRandom = false;

    // Stops a guide still waiting from the quiz, and the next line one already playing.
    delayTween.Kill();
    if (MixColorTut* tut = colorTut.Get())
        tut->StopTut();
    if (currentColor <= LastSpokenColor) {
        // The number is copied, so the delayed call speaks this phase's colour whatever
        // currentColor holds by then.
        const int spoken = currentColor;
        Later(SpeakDelay, [spoken] {
            if (SoundManager* sound = SoundManager::Instance())
                sound->PlaySfxColor(spoken);
        });
    }
}

// Deals the quiz. currentColor and targetId stay as InitPicture set them, and since
// randomList[targetId] equals currentColor, the card with that id is the right answer.
void ColorItemSession::InitRandomPicture() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySfxRandom();
    PlayPanelVoice(quizVoice);
    const auto& colors = colorItemData->colorItem;
    colorImage->sprite = colors[static_cast<std::size_t>(currentColor)].colorSprite;
    for (std::size_t i = 0; i < pictureItem.size(); ++i) {
        PictureItem* card = pictureItem[i].Get();
        card->id = static_cast<int>(i);
        card->CloseScroll();
        card->Block();
        // Card i keeps picture slot i but takes its own colour: with randomList 5, 0, 3 card 1
        // shows the second picture of colour 0.
        card->SetItem(colors[static_cast<std::size_t>(randomList[i])].itemSprite[i]);
    }

    // All goal positions are read before any card moves, so every place is used once. A
    // randomIndex of 2, 0, 1 sends card 0 to card 2's place, card 1 to card 0's and card 2 to card
    // 1's.
    QFX::Common::RandomNoRepeat<int> shuffle(index);
    randomIndex.clear();
    pictureItemPos.clear();
    for (std::size_t k = 0; k < pictureItem.size(); ++k) {
        randomIndex.push_back(shuffle.Random());
        pictureItemPos.push_back(
            pictureItem[static_cast<std::size_t>(randomIndex.back())]->GetTransform()->Position());
    }
    Later(JumpDelay, [this] {
        for (std::size_t k = 0; k < pictureItem.size(); ++k) {
            PictureItem* card = pictureItem[k].Get();
            // The reference lets the callback skip a card that has gone by the time the jump ends.
            Engine::Ref<PictureItem> landed(card);
            Keep(Engine::Tween::JumpMove(card->GetTransform(), pictureItemPos[k], JumpPower, 1, JumpSeconds)
                     .OnComplete([landed] {
                         if (PictureItem* c = landed.Get())
                             c->ResetScroll();
                     }));
        }
        // The guide's wait starts together with the jumps, so FairyDelay includes the time the
        // cards are in the air.
        delayTween.Kill();
        delayTween = Engine::Tween::DelayedCall(
                         FairyDelay,
                         [this] {
                             MixColorTut* tut = colorTut.Get();
                             PictureItem* target = TargetCard();
                             // Checked when the wait is over, because the quiz may have been
                             // answered in the meantime.
                             if (tut && target && isRandom)
                                 tut->PlayTut(fairyPos.Get(), target->GetTransform(), FairyRepeat);
                         },
                         true)
                         .SetTarget(this, Life());
    });
}

void ColorItemSession::OnItemClick(const EventKey::OnItemClick& data) {
    if (!started)
        return;
    if (!isRandom) {
        // With three cards the first two taps only raise countItem to 1 and 2. The third resets it
        // and switches to the quiz phase at once, while the cards are dealt after QuizDelay.
        if (++countItem >= static_cast<int>(pictureItem.size())) {
            countItem = 0;
            isRandom = true;
            Later(QuizDelay, [this] { InitRandomPicture(); });
        }
        return;
    }
    // The tapped card only gives the place for the effect; the answer is judged by id alone. It
    // may stay null, which RightAnswer allows for.
    PictureItem* tapped = nullptr;
    for (const Engine::Ref<PictureItem>& card : pictureItem)
        if (PictureItem* c = card.Get(); c && c->id == data.id)
            tapped = c;
    if (data.id != targetId)
        WrongAnswer();
    else
        RightAnswer(tapped);
}

// Changes no game state, so the quiz goes on with the same target and there is no limit on wrong
// answers.
void ColorItemSession::WrongAnswer() {
    if (TeacherPelkoAnimation* pelko = pelkoAnimation.Get())
        pelko->PlaySadAnim();
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySfxWrong();
}

void ColorItemSession::RightAnswer(PictureItem* card) {
    // Ends the quiz phase first, so that the guide has no reason to start any more.
    isRandom = false;
    delayTween.Kill();
    if (MixColorTut* tut = colorTut.Get())
        tut->StopTut();
    // The answer is given: no other card counts until the next phase has dealt its cards.
    for (const Engine::Ref<PictureItem>& other : pictureItem)
        if (PictureItem* c = other.Get())
            c->Block();
    if (EffectManager* effects = EffectManager::Instance(); effects && card)
        effects->PlayEffect(card->GetTransform());
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlaySfxCorrect();
        sound->PlayPelkoSound();
    }
    if (TeacherPelkoAnimation* pelko = pelkoAnimation.Get())
        pelko->PlayHappyAnim();
    // The next round begins CorrectVoiceDelay plus NextPhaseDelay after the answer. New colours
    // are drawn before InitPicture, which picks its target from them.
    Later(CorrectVoiceDelay, [this] {
        if (SoundManager* sound = SoundManager::Instance())
            sound->PlayCorrect();
        Later(NextPhaseDelay, [this] {
            RandomColor();
            InitPicture();
        });
    });
    // adsCount counts right answers since the last gift; wrong ones do not touch it. The next
    // round is already scheduled above and does not wait for the gift.
    if (++adsCount >= GiftEvery) {
        adsCount = 0;
        ShowGift();
    }
}

void ColorItemSession::ShowGift() {
    Engine::GameObject* panel = giftPanel.Get();
    Engine::Transform* gift = giftTrans.Get();
    panel->SetActive(true);
    Engine::Vector3 p = gift->Position();
    // The gift is put out at GiftOutY first, keeping x and z, so that each showing slides in to y
    // 0 from the same place.
    gift->SetPosition({p.x, GiftOutY, p.z});
    Keep(Engine::Tween::MoveY(gift, 0, GiftInSeconds)
             .SetDelay(GiftInDelay)
             .SetEase(Engine::Tween::Ease::OutBack));
}

void ColorItemSession::OnGiftClick() {
    // opening stays set until AfterGift, so a second tap on the gift cannot start a second reward.
    if (!started || opening || !giftPanel || !giftPanel->ActiveInHierarchy())
        return;
    opening = true;
    // The picture is drawn once and handed on through the callbacks, so the one shown is the one
    // that goes into the collection.
    std::shared_ptr<Engine::Sprite> sprite =
        rewardSprite[static_cast<std::size_t>(UniformIndex(rewardSprite.size()))];
    Keep(Engine::Tween::MoveY(giftTrans.Get(), GiftOutY, GiftInSeconds)
             .SetEase(Engine::Tween::Ease::InOutBack));
    ItemReward* reward = itemReward.Get();
    Engine::Transform* rt = reward->GetTransform();
    reward->GetGameObject()->SetActive(true);
    reward->SetSprite(sprite);
    // The reward starts at zero size and grows while it jumps. Growing ends at 0.5 s and the jump
    // at 0.7 s, when RewardLanded takes over.
    rt->SetLocalScale({0, 0, 1});
    Keep(Engine::Tween::Scale(rt, 1.0f, RewardGrowSeconds));
    Keep(Engine::Tween::JumpMove(rt, {0, 0, 0}, JumpPower, 1, RewardJumpSeconds)
             .SetDelay(RewardJumpDelay)
             .OnComplete([this, sprite] { RewardLanded(sprite); }));
}

void ColorItemSession::RewardLanded(std::shared_ptr<Engine::Sprite> sprite) {
    ItemReward* reward = itemReward.Get();
    reward->PlayEffect();
    Later(RewardShowSeconds, [this, sprite] {
        Engine::Transform* rt = itemReward->GetTransform();
        Keep(Engine::Tween::Scale(rt, 0.0f, RewardShrinkSeconds).SetDelay(RewardShrinkDelay));
        // Without a collection button the reward flies back to where it started.
        Engine::Vector3 to = rewardStartPos;
        if (ButtonBase* button = collectionButton.Get())
            to = button->GetTransform()->Position();
        Keep(Engine::Tween::JumpMove(rt, to, JumpPower, 1, RewardFlySeconds)
                 .SetDelay(RewardFlyDelay)
                 .OnComplete([this, sprite] { RewardCollected(sprite); }));
    });
}

void ColorItemSession::RewardCollected(std::shared_ptr<Engine::Sprite> sprite) {
    if (CollectionPanel* panel = collectionPanel.Get())
        panel->OnCollectReward(sprite);
    itemReward->GetTransform()->SetPosition(rewardStartPos);
    Later(FlashDelay, [this] {
        // The flash is run by another object and steps does not hold it, so its callback goes
        // through a reference that is empty once the session is gone.
        Engine::Ref<ColorItemSession> self(this);
        auto covered = [self] {
            if (ColorItemSession* s = self.Get())
                s->AfterGift();
        };
        // With no flash screen the gift is closed directly; otherwise opening would stay set and
        // block later gifts.
        if (FlashScreen* flash = FlashScreen::Instance())
            flash->Flash(FlashSeconds, 0, covered);
        else
            covered();
    });
}

void ColorItemSession::AfterGift() {
    if (Engine::GameObject* panel = giftPanel.Get())
        panel->SetActive(false);
    // The gift is closed and can be opened again before the ad is considered, so this does not
    // depend on an ad being ready.
    opening = false;
    QFX::Ads::AdsManager* ads = QFX::Ads::AdsManager::Instance();
    if (!ads || !ads->HasInters())
        return;
    Engine::Ref<ColorItemSession> self(this);
    // The shown flag is ignored: the gift count starts again either way, dropping right answers
    // given since the gift appeared. The analytics call uses no session data and runs even when
    // the session is gone.
    ads->ShowInterstitial([self](bool /*shown*/) {
        // The ad may end after the child has left the game.
        if (ColorItemSession* s = self.Get())
            s->adsCount = 0;
        GameAnalytics::GetAdsInterAnalytic(SessionName);
    });
}

// Checks what is in front first: the guide, then the gift, then the cards. An empty result means
// there is nothing to point at for now.
std::optional<QFX::Tutorial::HintAction> ColorItemSession::NextHint() const {
    using QFX::Tutorial::HintAction;
    // The first-time guide shows the cards being tapped; its confirm button is the way on.
    if (ColorItemTut* tut = gameObject->GetComponentInChildren<ColorItemTut>()) {
        ButtonBase* confirm = tut->confirmButton.Get();
        if (!confirm || !confirm->GetGameObject()->ActiveInHierarchy())
            return std::nullopt;
        return HintAction::TapOn(confirm->GetComponent<Engine::UI::Image>());
    }
    if (Engine::GameObject* gift = giftPanel.Get(); gift && gift->ActiveInHierarchy()) {
        if (opening || !giftTrans)
            return std::nullopt;
        return HintAction::TapOn(giftTrans->GetGameObject()->GetComponent<Engine::UI::Image>());
    }
    // Before the tutorial is completed a card tap would not be counted, so none is suggested.
    if (!listeningItems)
        return std::nullopt;
    if (isRandom) {
        // In the quiz the hand shows the right card, but only once it accepts clicks, so nothing
        // is given away while the cards are still being dealt.
        PictureItem* right = TargetCard();
        if (!right || !right->canClick)
            return std::nullopt;
        return HintAction::TapOn(right->GetComponent<Engine::UI::Image>());
    }
    // In the learning phase any card will do, so the first one in list order that can still be
    // tapped is taken.
    for (const Engine::Ref<PictureItem>& card : pictureItem)
        if (PictureItem* c = card.Get(); c && c->canClick)
            return HintAction::TapOn(c->GetComponent<Engine::UI::Image>());
    return std::nullopt;
}
