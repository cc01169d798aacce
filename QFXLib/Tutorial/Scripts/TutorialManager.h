#pragma once
// The hint pointer: a hand on its own overlay canvas that shows up when the player has not touched
// the screen for a while and shows where to tap, what to follow or which way to drag. The first hint
// of a guidance comes after delayStartTime seconds without a touch, later ones after noReactTime;
// any touch hides the hint and starts the wait again. Idle time is real time, so hints show while
// the game is paused; the drag hint's movement runs on game time.

#include "Engine/Core/Callback.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Tween/Handle.h"

#include <string>

namespace QFX::Tutorial {

class TutorialManager : public Engine::Component {
public:
    // The template the single instance is made from (Content/Tutorial/Tutorial Canvas.json).
    static constexpr std::string_view TemplateName = "Tutorial/Tutorial Canvas";

    // The single manager, made from the template on first use and again after its object has been
    // destroyed. Null (with an error logged) when the template is missing or has no manager.
    static TutorialManager* Instance();

    Engine::Ref<Engine::RectTransform> pointerTrans; // moved, mirrored, shown and hidden
    Engine::Ref<Engine::RectTransform> imageTrans;   // the hand inside it, animated for the tap
    Engine::Vector2 vt{100, -100};                   // the hand's anchored offset at the top of a tap
    float moveTime = 0.5f;                           // each half of the tap gesture
    std::string sortingLayer;
    int orderInLayer = 0;
    float delayStartTime = 3;  // idle time before the first hint
    float noReactTime = 5;     // idle time before each later hint
    float pointerVelocity = 7; // world units per second of the drag hint
    bool isFirstTime = false;
    Engine::RoutineHandle waitUserNoReactCorou;

    float DelayStartTime() const { return delayStartTime; }
    float NoReactTime() const { return noReactTime; }
    float PointerVelocity() const { return pointerVelocity; }

    // Tap hint at a fixed world point; isRight false mirrors the hand.
    void StartPointer(Engine::Vector3 pos, bool isRight);
    // Tap hint that follows a moving object.
    void StartPointer(Engine::Transform* transform, bool isRight);
    // Drag hint from startPos to endPos.
    void StartPointer(Engine::Vector3 startPos, Engine::Vector3 endPos, bool isRight);

    // Ends all guidance at the end of this frame.
    void Stop();
    // Hides the pointer now and kills its tweens; waits already running go on.
    void StopPointer();

    // Building blocks of the hint loops.
    void WaitUserNoReact(Engine::Callback<> onNoReact);
    Engine::Routine IEWaitUserNoReact(Engine::Callback<> onNoReact);
    Engine::Routine IEWaitUserClick(Engine::Callback<> onUserClick);
    Engine::Routine IEFollowTrans(Engine::Ref<Engine::Transform> trans);
    Engine::Routine IEStop();
    // A touch began in this frame.
    static bool CheckUserClick();
    void SetupPointer(Engine::Vector3 position, bool isRight, bool isAnim);
    void AnimPointerImage();
    void MovePointer(Engine::Vector3 startPos, Engine::Vector3 endPos);
    void AttachCamera();

    bool PointerShown() const;

    static void Describe(Engine::Fields<TutorialManager>& f);
    std::string_view TypeName() const override { return "TutorialManager"; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void StartPointerLoop(Engine::Vector3 pos, bool isRight);
    void StartPointerLoop(Engine::Ref<Engine::Transform> transform, bool isRight);
    void StartPointerLoop(Engine::Vector3 startPos, Engine::Vector3 endPos, bool isRight);
    void KillPointerTweens();

    Engine::RoutineHandle followCorou;
    Engine::Tween::Handle imageTween;
    Engine::Tween::Handle moveTween;
    static inline Engine::Ref<TutorialManager> instance;
};

} // namespace QFX::Tutorial
