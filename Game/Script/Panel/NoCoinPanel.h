#pragma once
// Opened when the balance is too low for a purchase: a video earns five coins.

#include "Game/Script/Panel/VideoOfferPanel.h"

class NoCoinPanel : public VideoOfferPanel {
public:
    static constexpr int VideoCoins = 5;
    static void Describe(Engine::Fields<NoCoinPanel>& f) { f.Base<VideoOfferPanel>(); }
    std::string_view TypeName() const override { return "NoCoinPanel"; }

protected:
    int RewardCoins() const override { return VideoCoins; }
};
