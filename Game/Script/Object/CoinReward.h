#pragma once
// The coin dropper of a screen: a pool of coins that it scatters around itself as a reward; each one
// then flies to the coin counter. Rewards are paid through Grant, which adds them to the balance in
// the player record and shows them as dropped coins.

#include "Engine/Content/RefCodec.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Transform.h"
#include "Game/Script/Object/ItemCoin.h"

#include <vector>

class CoinReward : public Engine::Component {
public:
    static constexpr float SpreadX = 300, SpreadY = 50, DelayMin = 2.5f, DelayMax = 3.5f;

    // The first CoinReward created; a later one does not replace it.
    static CoinReward* Instance();

    std::vector<Engine::Ref<ItemCoin>> listCoins;
    Engine::Ref<Engine::Transform> targetCurrency;

    static void Describe(Engine::Fields<CoinReward>& f) {
        f.Field("listCoins", &CoinReward::listCoins);
        f.Field("targetCurrency", &CoinReward::targetCurrency);
    }

    // Drops up to countCoins free coins of the pool; returns how many dropped.
    int AnimDropCoinsReward(int countCoins);
    void ResetCoins();
    // Whether a coin of the pool is still dropped or flying.
    bool AnyInUse() const;

    // Adds `coins` to the balance (never past the largest int) and drops them on the screen's dropper,
    // if there is one. The balance is what counts; the coins only show it.
    static void Grant(int coins);
    // The two halves of Grant: the balance, then the coins on the screen's dropper.
    static void Credit(int coins);
    static void Drop(int coins);
    // Coins credited whose coin has not reached the counter yet; the counter shows the balance
    // without them, so it counts up as they land.
    static int Unshown() { return unshown; }
    // A coin reached the counter, or went away before it could.
    static void CoinLanded();

    std::string_view TypeName() const override { return "CoinReward"; }

protected:
    static inline int unshown = 0;
    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;
};
