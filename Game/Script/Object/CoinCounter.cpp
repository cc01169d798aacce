#include "Game/Script/Object/CoinCounter.h"

#include "DefaultAssets/Data/LocalDataManager.h"
#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Shortcuts.h"
#include "Engine/UI/Text.h"
#include "Game/Script/Object/CoinReward.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"

#include <algorithm>
#include <string>

ENGINE_COMPONENT(CoinCounter, "CoinCounter");

namespace {
int Balance() {
    return LocalDataManager::Instance()->userData.coin;
}
bool CoinsOnTheirWay() {
    const CoinReward* dropper = CoinReward::Instance();
    return dropper && dropper->AnyInUse();
}
} // namespace

void CoinCounter::OnEnable() {
    Show(Balance());
    QFX::EventDispatcher::Instance().RegisterListener<EventKey::OnStarChange>(
        Engine::MakeCallback(this, &CoinCounter::OnStarChange));
    listening = true;
}

void CoinCounter::OnDisable() {
    punch.Kill();
    if (icon)
        icon->SetLocalScale({1, 1, 1});
    if (listening)
        QFX::EventDispatcher::Instance().RemoveListener<EventKey::OnStarChange>(
            Engine::MakeCallback(this, &CoinCounter::OnStarChange));
    listening = false;
}

void CoinCounter::OnStarChange(const EventKey::OnStarChange& data) {
    Show(std::min(shown + 1, data.numberChange));
    if (Engine::Transform* t = icon.Get()) {
        punch.Kill();
        t->SetLocalScale({1, 1, 1});
        punch = Engine::Tween::Scale(t, PunchScale, PunchTime).SetLoops(2, Engine::Tween::LoopType::Yoyo);
        punch.SetTarget(this, Life());
    }
}

void CoinCounter::OnLateUpdate() {
    const int balance = Balance();
    if (shown != balance && (!CoinsOnTheirWay() || shown > balance))
        Show(balance);
}

void CoinCounter::Show(int value) {
    shown = value;
    if (Engine::UI::Text* text = countText.Get()) {
        std::string s = std::to_string(value);
        if (text->text != s)
            text->text = std::move(s);
    }
}
