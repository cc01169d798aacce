/*
 * Supplies the coin amount through the RewardCoins override; the rest of the panel's behaviour is
 * inherited from VideoOfferPanel.
 */
#pragma once
// Offers twenty coins for a video.

#include "Game/Script/Panel/VideoOfferPanel.h"

class NoHeartPanel : public VideoOfferPanel {
public:
    static constexpr int VideoCoins = 20;
    static void Describe(Engine::Fields<NoHeartPanel>& f) { f.Base<VideoOfferPanel>(); }
    std::string_view TypeName() const override { return "NoHeartPanel"; }

protected:
    int RewardCoins() const override { return VideoCoins; }
};
