/*
 * Pays coins into the player record and lets a pool of coin objects act the payment out. Credit
 * raises the balance and the static `unshown` count together; Drop then scatters free pool coins
 * and takes off the count what the pool could not show, and CoinLanded takes off the rest one by
 * one. Credit must come before Drop, or the subtraction would be cut off at 0.
 */
#include "Game/Script/Object/CoinReward.h"

#include "DefaultAssets/Data/LocalDataManager.h"
#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Statics.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Scene/GameObject.h"
#include "Game/Script/Object/ItemCoin.h"

#include <algorithm>
#include <climits>
#include <random>

ENGINE_COMPONENT(CoinReward, "CoinReward");

namespace {
Engine::Ref<CoinReward> instance;
const bool resetRegistered = (Engine::Statics::OnReset([] { instance.Reset(); }), true);

float Uniform(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(Engine::Runtime::Current().Random());
}
} // namespace

CoinReward* CoinReward::Instance() {
    return instance.Get();
}

void CoinReward::OnCreate() {
    (void)resetRegistered;
    Engine::Log::Info("Init");
    if (!instance) {
        instance = this;
        // The count is static and outlives a screen, so a new dropper clears what coins of an
        // earlier one never reported.
        unshown = 0;
    }
}

void CoinReward::OnDestroy() {
    if (instance.Get() == this)
        instance.Reset();
}

void CoinReward::OnEnable() {
    ResetCoins();
}

void CoinReward::ResetCoins() {
    for (const auto& ref : listCoins) {
        ItemCoin* coin = ref.Get();
        if (!coin)
            continue;
        // Flags and running tweens are left alone: a coin in flight finishes and frees itself.
        coin->GetGameObject()->SetActive(false);
        coin->GetTransform()->SetLocalPosition({0, 0, 0});
        coin->GetTransform()->SetLocalScale({1, 1, 1});
    }
}

bool CoinReward::AnyInUse() const {
    for (const auto& ref : listCoins)
        if (ref && ref->IsAssignTween)
            return true;
    return false;
}

int CoinReward::AnimDropCoinsReward(int countCoins) {
    if (countCoins < 0)
        return 0;
    int dropped = 0;
    // Coins already assigned a flight are passed over, so a second reward during the first uses
    // only what is left of the pool.
    for (const auto& ref : listCoins) {
        if (dropped >= countCoins)
            break;
        ItemCoin* coin = ref.Get();
        if (!coin || coin->IsAssignTween)
            continue;
        Engine::Transform* t = coin->GetTransform();
        t->SetLocalPosition({Uniform(-SpreadX, SpreadX), Uniform(-SpreadY, SpreadY), 0});
        t->SetLocalScale({1, 1, 1});
        coin->GetGameObject()->SetActive(true);
        coin->AssignTween(targetCurrency.Get(), Uniform(DelayMin, DelayMax));
        ++dropped;
    }
    return dropped;
}

void CoinReward::Credit(int coins) {
    if (coins <= 0)
        return;
    int& balance = LocalDataManager::Instance()->userData.coin;
    // The room left is compared before adding, because the sum itself could overflow; `coins` is
    // positive here, so the subtraction cannot.
    balance = balance > INT_MAX - coins ? INT_MAX : balance + coins;
    unshown = unshown > INT_MAX - coins ? INT_MAX : unshown + coins;
}

void CoinReward::CoinLanded() {
    unshown = std::max(0, unshown - 1);
}

// If 20 coins are credited and 8 are free, 12 leave the count now and 8 as they land. With no
// dropper all 20 show at once.
void CoinReward::Drop(int coins) {
    if (coins <= 0)
        return;
    CoinReward* dropper = Instance();
    const int dropped = dropper ? dropper->AnimDropCoinsReward(coins) : 0;
    // Coins the pool cannot show are counted at once.
    unshown = std::max(0, unshown - (coins - dropped));
}

void CoinReward::Grant(int coins) {
    Credit(coins);
    Drop(coins);
}
