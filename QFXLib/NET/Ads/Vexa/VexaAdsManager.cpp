#include "QFXLib/NET/Ads/Vexa/VexaAdsManager.h"

#include "Engine/Content/ComponentRegistry.h"

ENGINE_COMPONENT(QFX::Ads::VexaAdsManager, "VexaAdsManager");

namespace QFX::Ads {

bool VexaAdsManager::ShowInterstitial(std::function<void(bool)> onShowAdFinished) {
    if (onShowAdFinished)
        onShowAdFinished(false);
    return false;
}

bool VexaAdsManager::ShowRewardVideo(std::function<void()> /*onSuccess*/, std::function<void()> onClosed) {
    if (onClosed)
        onClosed();
    return false;
}

} // namespace QFX::Ads
