#pragma once
// The one place through which anything would leave the app (an advertiser's page, a store page).
//
// NOT BUILT YET: the gate a grown-up must pass (a hold-or-sum question panel) is not built, so
// this place refuses every departure and writes one log line saying what was refused. Nothing in
// the app opens an outside link by any other way.

#include <string>

namespace Platform::Ads {

class ParentalGate {
public:
    // Asks to leave the app for `destination` on behalf of `who` ("ad a-000123"). Refused for now.
    // Returns whether the app was left.
    static bool LeaveApp(const std::string& destination, const std::string& who);
};

} // namespace Platform::Ads
