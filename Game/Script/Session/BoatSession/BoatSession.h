#pragma once
// The boat game. Docks painted for some of the friends lie on the water with a few rocks; the boat
// carries one of those friends, and the child draws its route to the friend's own dock. Every
// delivery fills the progress bar by a third; every third brings the friends' celebration and, when
// one is ready, an interstitial. It never ends by itself: the child leaves with the menu's return
// button.

#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Tween/Handle.h"
#include "QFXLib/Tutorial/Scripts/HintAction.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class Boat;
class BoatItem;
struct BoatData;
namespace Engine::UI {
class Image;
}

class BoatSession : public Engine::Component {
public:
    static constexpr std::string_view AdsName = "Boat_Session";
    static constexpr int BoatMusic = 1;
    static constexpr int FriendCount = 7;
    static constexpr int DeliveriesPerCelebration = 3;
    static constexpr float FillStep = 0.33333334f, FillTime = 0.75f, FlashTime = 0.25f;

    std::vector<Engine::Ref<BoatItem>> dockList;
    Engine::Ref<Boat> boat;
    Engine::Ref<Engine::UI::Image> progressImage;
    std::vector<int> randomDock;     // the friend numbers 0..6
    std::vector<int> randomizedDock; // the numbers the docks got this time, in dockList order
    std::shared_ptr<BoatData> boatData;
    Engine::Vector3 boatStartPos;
    int adsCount = 0;

    void InitDock();
    void OnCompletePath();

    // What the idle hint's hand shows now: a route from the boat to its friend's dock that keeps
    // clear of the rocks and the other docks. Nothing during the first-time demonstrations, while
    // the boat sails or while the friends celebrate.
    std::optional<QFX::Tutorial::HintAction> NextHint() const;

    static void Describe(Engine::Fields<BoatSession>& f);
    std::string_view TypeName() const override { return "BoatSession"; }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void Celebrate();
    void EndCelebration();

    bool listening = false;
    bool celebrating = false; // the friends are on their panel
    float progressTarget = 0;
    Engine::Tween::Handle fillTween;
};
