#pragma once
// The idle hint of a game, for children who cannot read: after idleTime seconds of game time
// without a touch it asks its game for the next action and shows the tutorial hand doing it, again
// and again, with the thing being moved drawn faintly where it goes. Any touch anywhere hides it and
// starts the count again; it comes back every time the child is idle, not only on the first play.
// Only time in which the game has something for the child to do counts: during an intro or while
// a tool is on its way in the count holds, and so it does while another panel (the settings, a shop
// offer) covers the game.

#include "Engine/Core/Object.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "QFXLib/Tutorial/Scripts/HintAction.h"

#include <functional>
#include <optional>
#include <string_view>

namespace Engine {
class GameObject;
}

class HUDSystem;

namespace QFX::Tutorial {

class TutorialManager;

class IdleHint : public Engine::Component {
public:
    using NextAction = std::function<std::optional<HintAction>()>;

    float idleTime = 6;       // game seconds without a touch before the hand shows
    float ghostAlpha = 0.35f; // how faintly the thing is drawn where it goes
    float handSpeed = 4;      // world units per game second of the dragging hand
    float pressTime = 0.3f;   // the hand going down onto the thing, and coming up at the end
    float restTime = 0.7f;    // the pause before the gesture starts again

    // The game's answer to "what should the child do now"; nothing while there is nothing to do.
    NextAction nextAction;

    // The hint of `host` (added when it has none) asking `next`.
    static IdleHint* Attach(Engine::GameObject* host, NextAction next);

    bool Showing() const { return showing; }
    const HintAction& Current() const { return current; }
    // The faint copy of the thing where it goes, while the hint shows one.
    Engine::GameObject* Ghost() const { return ghost.Get(); }
    // The faint copy of what the finger moves, going along with the hand.
    Engine::GameObject* Carried() const { return carried.Get(); }
    float IdleSeconds() const { return idle; }

    static void Describe(Engine::Fields<IdleHint>& f);
    std::string_view TypeName() const override { return "IdleHint"; }

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static bool Touched();
    // Another panel (the settings, a shop offer) is shown over the one the game is on.
    bool Covered();
    void Show(const HintAction& action);
    void Hide();
    void Animate();
    void MakeGhosts();

    bool showing = false;
    bool noPointer = false; // the tutorial hand could not be made: no hint in this game
    float idle = 0;
    float clock = 0; // game seconds since the hint showed
    HintAction current;
    Engine::Ref<TutorialManager> pointer;
    Engine::Ref<HUDSystem> hud;              // the panel host, when there is one
    int lookForHud = 0;                      // frames until the next look for it
    Engine::Ref<Engine::GameObject> ghost;   // the thing, faint, where it goes
    Engine::Ref<Engine::GameObject> carried; // the thing or tool, faint, going along with the hand
    Engine::Vector3 carriedFrom;
};

} // namespace QFX::Tutorial
