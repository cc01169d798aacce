/*
 * Runs the rounds of the boat game. InitDock deals friends to the docks and puts one of them in
 * the boat; a completed path fills the bar, brings the boat back and deals again. After
 * DeliveriesPerCelebration deliveries Celebrate starts a chain of callbacks: the effect, an
 * interstitial if there is one, the flash, then EndCelebration. The session can be destroyed at
 * any point of that chain, so its callbacks hold a reference and test it.
 */
#include "Game/Script/Session/BoatSession/BoatSession.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/UI/Image.h"
#include "Game/Script/Data/BoatData.h"
#include "Game/Script/Item/FlashScreen.h"
#include "Game/Script/Manager/CharacterCanvasManager.h"
#include "Game/Script/Manager/DataManager.h"
#include "Game/Script/Manager/EffectManager.h"
#include "Game/Script/Manager/GameAnalytics.h"
#include "Game/Script/Manager/SoundManager.h"
#include "Game/Script/Session/BoatSession/Boat.h"
#include "Game/Script/Session/BoatSession/BoatItem.h"
#include "Game/Script/Session/BoatSession/BoatTutorial.h"
#include "Game/Script/Session/BoatSession/DrawPath.h"
#include "QFXLib/Admob/AdsManager.h"
#include "QFXLib/Common/RandomMaster.h"
#include "QFXLib/Common/RandomNoRepeat.h"
#include "QFXLib/Common/TweenManager.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"
#include "QFXLib/Tutorial/Scripts/IdleHint.h"

#include <algorithm>
#include <numeric>
#include <string>

ENGINE_COMPONENT(BoatSession, "BoatSession");

void BoatSession::Describe(Engine::Fields<BoatSession>& f) {
    f.Field("dockList", &BoatSession::dockList);
    f.Field("boat", &BoatSession::boat);
    f.Field("progressImage", &BoatSession::progressImage);
}

void BoatSession::OnStart() {
    if (!boat || !progressImage)
        Engine::Log::Error("[BoatSession] '" + gameObject->Path() + "': not set:" + (boat ? "" : " boat") +
                           (progressImage ? "" : " progressImage"));
    if (DataManager* data = DataManager::Instance()) {
        data->LoadBoatData();
        boatData = data->GetBoatData();
    }
    if (!boatData)
        Engine::Log::Error("[BoatSession] no BoatData: the boat has no friend to carry");
    // Taken before any route has moved the boat; OnCompletePath puts it back here.
    if (Boat* b = boat.Get())
        boatStartPos = b->GetTransform()->Position();
    if (Engine::UI::Image* bar = progressImage.Get())
        bar->fillAmount = 0;

    QFX::EventDispatcher::Instance().RegisterListener<EventKey::OnCompletePath>(
        Engine::MakeCallback(this, &BoatSession::OnCompletePath));
    listening = true;
    QFX::Tutorial::IdleHint::Attach(gameObject, [this] { return NextHint(); });

    InitDock();
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->ChangeBGM(BoatMusic);
        sound->PlaySfxWater();
        sound->PlayBoat();
    }
}

void BoatSession::OnDestroy() {
    fillTween.Kill();
    if (celebrating)
        EndCelebration(); // the friends go back to their places; the menu is coming back
    if (!listening)
        return;
    QFX::EventDispatcher::Instance().RemoveListener<EventKey::OnCompletePath>(
        Engine::MakeCallback(this, &BoatSession::OnCompletePath));
    listening = false;
}

void BoatSession::InitDock() {
    Boat* b = boat.Get();
    if (!boatData || !b)
        return;
    // The smallest of the three counts, so that a friend number is a valid index in both lists.
    // Six boats with four bridge pictures leave at most four friends, numbered 0 to 3.
    const int friends = std::min({FriendCount, static_cast<int>(boatData->boatList.size()),
                                  static_cast<int>(boatData->bridgeSprite.size())});
    if (friends == 0) {
        Engine::Log::Error("[BoatSession] BoatData has no friends (boatList and bridgeSprite are empty)");
        return;
    }
    if (dockList.size() > static_cast<std::size_t>(friends))
        Engine::Log::Error("[BoatSession] '" + gameObject->Path() + "': " + std::to_string(dockList.size()) +
                           " docks but only " + std::to_string(friends) +
                           " friends: some docks share a friend");
    randomDock.resize(static_cast<std::size_t>(friends));
    std::iota(randomDock.begin(), randomDock.end(), 0);
    QFX::Common::RandomNoRepeat<int> drawer(randomDock);
    randomizedDock.clear();
    for (const Engine::Ref<BoatItem>& d : dockList) {
        const int number = drawer.Random();
        // An empty dock slot gets a number too, which keeps this list parallel to dockList; the
        // lookup of the right dock below relies on equal indices.
        randomizedDock.push_back(number);
        if (BoatItem* dock = d.Get()) {
            dock->id = number;
            if (Engine::UI::Image* picture = dock->image.Get())
                picture->sprite = boatData->bridgeSprite[static_cast<std::size_t>(number)];
        }
    }
    // The boat's friend is one of the docks' friends, so exactly one dock is right.
    const int n = randomizedDock.empty() ? 0 : QFX::Common::RandomMaster::RandomInList(randomizedDock);
    const BoatData::Boat& record = boatData->boatList[static_cast<std::size_t>(n)];
    b->InitBoat(record.boatSprite, record.characterAnimation);
    b->id = n;
    const auto right = std::find(randomizedDock.begin(), randomizedDock.end(), n) - randomizedDock.begin();
    const BoatItem* rightDock = dockList[static_cast<std::size_t>(right)].Get();
    Engine::Log::Info("[BoatSession] friend " + std::to_string(n) + " boards; its dock is '" +
                      (rightDock ? rightDock->GetGameObject()->Name() : std::string("?")) + "'");
}

void BoatSession::OnCompletePath() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayHappy();
    if (Engine::UI::Image* bar = progressImage.Get()) {
        // The goal is added up separately instead of read from the bar. A delivery that interrupts
        // a running fill therefore loses nothing: the new tween aims at the sum of both steps.
        progressTarget += FillStep;
        fillTween.Kill();
        fillTween = QFX::Common::TweenManager::Instance()
                        .TweenFillImageTime(bar, progressTarget, FillTime)
                        .SetTarget(this, Life());
    }
    if (Boat* b = boat.Get()) {
        Engine::Transform* t = b->GetTransform();
        t->SetPosition(boatStartPos);
        t->SetEulerAngles({0, 0, 0});
        if (DrawPath* route = b->drawPath.Get()) {
            // Opens the drawing of the next route. With canDrag on, a press on the boat does not
            // call Retry.
            route->canDrag = true;
            route->canMove = false;
        }
    }
    // The dock just reached may still be in its one-second hold and would ignore a quick next
    // delivery.
    for (const Engine::Ref<BoatItem>& d : dockList)
        if (BoatItem* dock = d.Get())
            dock->isHit = false;
    InitDock();

    // Counted before the comparison, so the delivery that reaches the limit celebrates itself. The
    // next friend has already been dealt by then.
    if (++adsCount >= DeliveriesPerCelebration) {
        adsCount = 0;
        Celebrate();
    }
}

// The flag goes up first: it silences NextHint and tells OnDestroy that EndCelebration is still
// owed. GetChar here is matched by OnComplete there.
void BoatSession::Celebrate() {
    celebrating = true;
    if (CharacterCanvasManager* friends = CharacterCanvasManager::Instance())
        friends->GetChar();
    Engine::Ref<BoatSession> self = this;
    auto finish = [self] {
        if (!self)
            return; // left during the celebration: the menu has taken over
        // A fill still running would write over the zero set below.
        self->fillTween.Kill();
        self->progressTarget = 0;
        if (Engine::UI::Image* bar = self->progressImage.Get())
            bar->fillAmount = 0;
        // The branch without a flash uses self untested, so whoever calls this must have tested it
        // just before, as both callers do.
        auto flashOff = [self] {
            if (FlashScreen* flash = FlashScreen::Instance())
                flash->Flash(FlashTime, 0, [self] {
                    if (self)
                        self->EndCelebration();
                });
            else
                self->EndCelebration();
        };
        QFX::Ads::AdsManager* ads = QFX::Ads::AdsManager::Instance();
        if (ads && ads->HasInters()) {
            // The result of the ad is not looked at, so either value leads on to the flash. The
            // celebration ends only if this callback runs.
            ads->ShowInterstitial([self, flashOff](bool) {
                if (!self)
                    return;
                // Drops deliveries counted since the celebration began, so the next one is a full
                // round away.
                self->adsCount = 0;
                GameAnalytics::GetAdsInterAnalytic(AdsName);
                flashOff();
            });
            return;
        }
        flashOff();
    };
    // Without an effect the chain starts at once, so the bar is still emptied and the celebration
    // can end.
    if (EffectManager* effects = EffectManager::Instance())
        effects->PlayCompleteEffect(finish);
    else
        finish();
}

// Reached from the end of the chain or from OnDestroy, whichever comes first.
void BoatSession::EndCelebration() {
    celebrating = false;
    if (CharacterCanvasManager* friends = CharacterCanvasManager::Instance())
        friends->OnComplete();
}

namespace {
// Room kept between the shown route and anything it must not touch, so that a finger following it
// a little off still keeps clear.
constexpr float RouteClearance = 0.45f;

// Whether the straight leg from a to b comes within `clearance` of the rectangle.
bool LegNear(Engine::Vector2 a, Engine::Vector2 b, Engine::Rect r, float clearance) {
    // The rectangle is a copy, grown on all four sides: 2 by 1 with a clearance of 0.45 becomes
    // 2.9 by 1.9. Its corners stay square, so a leg passing a corner is kept off by up to about
    // 0.64.
    r = {r.x - clearance, r.y - clearance, r.width + 2 * clearance, r.height + 2 * clearance};
    return r.CrossedBy(a, b);
}
} // namespace

// Suggests a drag from the boat to its friend's dock, straight if nothing is near the line,
// otherwise with one bend. There is no hint during a celebration, beside a tutorial, while the
// boat sails or when no dock matches.
std::optional<QFX::Tutorial::HintAction> BoatSession::NextHint() const {
    if (celebrating)
        return std::nullopt;
    if (gameObject->GetComponentInChildren<BoatTutorial>())
        return std::nullopt; // the demonstrations show the routes themselves
    Boat* b = boat.Get();
    DrawPath* route = b ? b->drawPath.Get() : nullptr;
    if (!route || route->canMove)
        return std::nullopt;
    const BoatItem* dock = nullptr;
    std::vector<Engine::Rect> keepClear;
    for (BoatItem* item : gameObject->GetComponentsInChildren<BoatItem>()) {
        const Engine::RectTransform* rect = item->GetRectTransform();
        if (!rect)
            continue;
        // isDock is tested as well because a rock's id is 0 by default and would match friend 0.
        // Whatever is not the first matching dock, a second dock of the same friend included,
        // becomes an obstacle.
        if (item->isDock && item->id == b->id && !dock)
            dock = item;
        else
            keepClear.push_back(rect->WorldRect());
    }
    if (!dock)
        return std::nullopt;
    const Engine::Vector3 from = b->GetTransform()->Position();
    const Engine::Vector2 to2 = dock->GetRectTransform()->WorldRect().Center();
    // The boat's own z is kept, so the drag stays at one depth.
    const Engine::Vector3 to{to2.x, to2.y, from.z};
    const auto clear = [&keepClear](Engine::Vector2 a, Engine::Vector2 c) {
        return std::none_of(keepClear.begin(), keepClear.end(),
                            [&](const Engine::Rect& r) { return LegNear(a, c, r, RouteClearance); });
    };
    if (clear(from.XY(), to2))
        return QFX::Tutorial::HintAction::Drag(from, to);
    // Around whatever is in the way: the shortest route through one turning point of the water.
    std::optional<Engine::Vector2> best;
    float bestLength = 0;
    // Tries 33 by 18 = 594 turning points. Steps of 0.5 are exact in a float, so the last column
    // at 8 and the last row at 4 are reached.
    for (float x = -8; x <= 8; x += 0.5f)
        for (float y = -4.5f; y <= 4; y += 0.5f) {
            const Engine::Vector2 turn{x, y};
            if (!clear(from.XY(), turn) || !clear(turn, to2))
                continue;
            const float length =
                Engine::Vector2::Distance(from.XY(), turn) + Engine::Vector2::Distance(turn, to2);
            // The strict comparison keeps the first of several equally short routes. Legs of 2.5
            // and 2.5 count as 5 and lose to any pair below that.
            if (!best || length < bestLength) {
                best = turn;
                bestLength = length;
            }
        }
    // When no bend is clear either, the straight drag still shows which dock is meant, even though
    // it passes near an obstacle.
    if (!best)
        return QFX::Tutorial::HintAction::Drag(from, to);
    return QFX::Tutorial::HintAction::Drag(from, {best->x, best->y, from.z}).Then(to);
}
