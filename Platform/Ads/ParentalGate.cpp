#include "Platform/Ads/ParentalGate.h"

#include "Engine/Core/Log.h"

namespace Platform::Ads {

bool ParentalGate::LeaveApp(const std::string& destination, const std::string& who) {
    Engine::Log::Info("Parental gate: leaving the app for " +
                      (destination.empty() ? std::string("the advertiser") : destination) + " (asked by " +
                      who + ") is refused: the grown-up check is not built yet");
    return false;
}

} // namespace Platform::Ads
