#include "Game/Script/Session/BoatSession/BoatSession.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/GameObject.h"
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
#include "Game/Script/Session/BoatSession/DrawPath.h"
#include "QFXLib/Admob/AdsManager.h"
#include "QFXLib/Common/RandomMaster.h"
#include "QFXLib/Common/RandomNoRepeat.h"
#include "QFXLib/Common/TweenManager.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"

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
    if (Boat* b = boat.Get())
        boatStartPos = b->GetTransform()->Position();
    if (Engine::UI::Image* bar = progressImage.Get())
        bar->fillAmount = 0;

    QFX::EventDispatcher::Instance().RegisterListener<EventKey::OnCompletePath>(
        Engine::MakeCallback(this, &BoatSession::OnCompletePath));
    listening = true;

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
            route->canDrag = true;
            route->canMove = false;
        }
    }
    for (const Engine::Ref<BoatItem>& d : dockList)
        if (BoatItem* dock = d.Get())
            dock->isHit = false;
    InitDock();

    if (++adsCount >= DeliveriesPerCelebration) {
        adsCount = 0;
        Celebrate();
    }
}

void BoatSession::Celebrate() {
    celebrating = true;
    if (CharacterCanvasManager* friends = CharacterCanvasManager::Instance())
        friends->GetChar();
    Engine::Ref<BoatSession> self = this;
    auto finish = [self] {
        if (!self)
            return; // left during the celebration: the menu has taken over
        self->fillTween.Kill();
        self->progressTarget = 0;
        if (Engine::UI::Image* bar = self->progressImage.Get())
            bar->fillAmount = 0;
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
            ads->ShowInterstitial([self, flashOff](bool) {
                if (!self)
                    return;
                self->adsCount = 0;
                GameAnalytics::GetAdsInterAnalytic(AdsName);
                flashOff();
            });
            return;
        }
        flashOff();
    };
    if (EffectManager* effects = EffectManager::Instance())
        effects->PlayCompleteEffect(finish);
    else
        finish();
}

void BoatSession::EndCelebration() {
    celebrating = false;
    if (CharacterCanvasManager* friends = CharacterCanvasManager::Instance())
        friends->OnComplete();
}
