/*
 * Shows the coin balance as text and keeps it in step in two ways: the star-change event redraws
 * it and swells the icon, while a check each late update catches changes that came without an
 * event. Listening lasts from OnEnable to OnDisable.
 */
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
// The balance less the coins still on their way to the counter.
int Balance() {
    // With 50 coins and 3 in flight this gives 47; a balance below the number in flight shows 0.
    return std::max(0, LocalDataManager::Instance()->userData.coin - CoinReward::Unshown());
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

void CoinCounter::OnStarChange(const EventKey::OnStarChange&) {
    Show(Balance());
    if (Engine::Transform* t = icon.Get()) {
        // Ending the old swell and going back to scale 1 keeps quick landings from starting, and
        // so returning to, a half-swollen size.
        punch.Kill();
        t->SetLocalScale({1, 1, 1});
        punch = Engine::Tween::Scale(t, PunchScale, PunchTime).SetLoops(2, Engine::Tween::LoopType::Yoyo);
        punch.SetTarget(this, Life());
    }
}

void CoinCounter::OnLateUpdate() {
    if (const int balance = Balance(); shown != balance)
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
