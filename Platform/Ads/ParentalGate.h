#pragma once
// The one place through which anything leaves the app (an advertiser's page, a store page). It
// first asks a grown-up's question over everything: a sum with three answers to pick from. A
// wrong answer or the close button keeps the child in the app.
//
// Passing the gate hands the destination to the opener the platform installs. The desktop build
// installs none and the ad network's answers name no page, so a passed gate only says so in the
// log: nothing leaves the app without both.

#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/UI/Text.h"
#include "Platform/Ads/AdViews.h"

#include <functional>
#include <string>

namespace Platform::Ads {

inline constexpr int ParentalGateSortingOrder = 30002;

class ParentalGate : public Engine::Component {
public:
    static constexpr const char* Template = "Ads/ParentalGate";
    using Opener = std::function<bool(const std::string& destination)>;

    Engine::Ref<Engine::UI::Text> question;
    Engine::Ref<AdButton> answer0;
    Engine::Ref<AdButton> answer1;
    Engine::Ref<AdButton> answer2;
    Engine::Ref<AdButton> closeButton;

    // Asks to leave the app for `destination` on behalf of `who` ("ad a-000123"): shows the gate
    // (one at a time; a second request while it is open is refused).
    static void LeaveApp(const std::string& destination, const std::string& who);
    // How a passed gate leaves the app; empty: this build cannot open outside pages.
    static void SetOpener(Opener opener);
    // The gate on screen, or null.
    static ParentalGate* Current();

    int CorrectAnswer() const { return correct; }

    static void Describe(Engine::Fields<ParentalGate>& f);
    std::string_view TypeName() const override { return "ParentalGate"; }

protected:
    void OnDestroy() override;

private:
    void Ask(const std::string& destination, const std::string& who);
    void Answer(int index);
    void Finish(bool passed);

    std::string destination;
    std::string who;
    int correct = 0;
    bool finished = false;
};

} // namespace Platform::Ads
