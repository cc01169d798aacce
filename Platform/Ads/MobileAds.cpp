#include "Platform/Ads/MobileAds.h"

#include "Engine/Core/Statics.h"
#include "Platform/Ads/LocalMobileAds.h"

namespace Platform::Ads {

namespace {
std::shared_ptr<MobileAds>& Current() {
    static std::shared_ptr<MobileAds> sdk;
    return sdk;
}
// A fresh engine (a test's) starts with a fresh SDK: no worker or loaded ad outlives its runtime.
const bool resetRegistered = (Engine::Statics::OnReset([] { Current().reset(); }), true);
} // namespace

MobileAds& MobileAds::Instance() {
    (void)resetRegistered;
    if (!Current())
        Current() = std::make_shared<LocalMobileAds>();
    return *Current();
}

void MobileAds::SetInstance(std::shared_ptr<MobileAds> sdk) {
    Current() = std::move(sdk);
}

} // namespace Platform::Ads
