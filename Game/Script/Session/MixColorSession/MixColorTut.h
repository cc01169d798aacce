#pragma once
// The fairy's hint: she appears beside the right flask in a puff of dust, flies to the mixing spot,
// points there with a shower of stars and vanishes; then, after a pause, she shows it again until
// something stops her (a flask picked up, the puzzle over, the game left). The colour-the-items game
// uses her the same way. She also offers a wait for an idle child (no session starts it here).

#include "Engine/Core/Object.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Render/ParticleSystem.h"
#include "Engine/Runtime/Routine.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Handle.h"

#include <functional>

class FairyAnimation;

class MixColorTut : public Engine::Component {
public:
    static constexpr float FairyOffsetX = 1.5f;
    static constexpr float FlyDelay = 1, FlySeconds = 2, PointSeconds = 2;
    static constexpr float RepeatMin = 8, RepeatMax = 12;

    Engine::Ref<FairyAnimation> character;
    Engine::Ref<Engine::ParticleSystem> star;
    float delayStartTime = 3;
    float noReactTime = 5;
    bool isFirstTime = false;
    // Running, or waiting to show herself again.
    bool hasTut = false;
    Engine::Tween::Handle tween;
    Engine::Tween::Handle delayTween;

    // From beside `from` to `to`, again and again after a random 8 to 12 s (real time) between shows.
    void PlayTut(Engine::Transform* from, Engine::Transform* to);
    // The same with a fixed pause between shows.
    void PlayTut(Engine::Transform* from, Engine::Transform* to, float delay);
    void StopTut();

    // Calls onNoReact once the child has touched nothing for the wait; a touch starts the wait over.
    void WaitUserNoReact(std::function<void()> onNoReact);
    Engine::Routine IEWaitUserNoReact(std::function<void()> onNoReact);
    Engine::Routine IEWaitUserClick(std::function<void()> onUserClick);
    // A touch began this frame.
    static bool CheckUserClick();

    static void Describe(Engine::Fields<MixColorTut>& f);
    std::string_view TypeName() const override { return "MixColorTut"; }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void Show(Engine::Ref<Engine::Transform> from, Engine::Ref<Engine::Transform> to, float delay,
              bool fixedDelay);
    void HideFairy();

    Engine::RoutineHandle waitRoutine;
    bool listening = false;
};
