/*
 * Turns ad formats, errors, response details and adapter states into text.
 */
#include "Platform/Ads/AdTypes.h"

namespace Platform::Ads {

const char* AdFormatName(AdFormat format) {
    // Without a default case a compiler can warn about a format added without a name; a value
    // outside the enum falls through to "unknown".
    switch (format) {
    case AdFormat::Banner:
        return "banner";
    case AdFormat::Interstitial:
        return "interstitial";
    case AdFormat::Rewarded:
        return "rewarded";
    case AdFormat::AppOpen:
        return "app_open";
    }
    return "unknown";
}

std::string AdError::ToString() const {
    return "code " + std::to_string(code) + ": " + message + " (" + domain + ")";
}

std::string ResponseInfo::ToString() const {
    return "{ \"response_id\": \"" + responseId + "\", \"adapter\": \"" + adapterClassName + "\" }";
}

const char* AdapterStateName(AdapterStatus::State state) {
    return state == AdapterStatus::State::Ready ? "Ready" : "NotReady";
}

} // namespace Platform::Ads
