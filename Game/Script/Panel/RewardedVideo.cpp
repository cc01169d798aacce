/*
 * Stands between the panels and the ads manager. Without a manager, Available is false and Show
 * returns without ever running onReward.
 */
#include "Game/Script/Panel/RewardedVideo.h"

#include "QFXLib/Admob/AdsManager.h"

#include <memory>

namespace RewardedVideo {

bool Available() {
    QFX::Ads::AdsManager* ads = QFX::Ads::AdsManager::Instance();
    return ads && ads->HasRewardVideo();
}

void Show(std::function<void()> onReward) {
    QFX::Ads::AdsManager* ads = QFX::Ads::AdsManager::Instance();
    if (!ads)
        return;
    ads->ShowRewardVideo(OncePerVideo(std::move(onReward)));
}

std::function<void()> OncePerVideo(std::function<void()> onReward) {
    // Held by shared pointer so that copies of the returned function share one flag; a bool
    // captured by value would let each copy pay.
    auto paid = std::make_shared<bool>(false);
    return [paid, onReward = std::move(onReward)] {
        if (*paid)
            return;
        *paid = true;
        if (onReward)
            onReward();
    };
}

} // namespace RewardedVideo
