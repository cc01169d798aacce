/*
 * Runs a button's attention motion as tweens on its own transform, chosen by buttonType. OnStart
 * records the resting position and scale before any tween moves them, then starts the motion.
 * OnDisable stops the tweens and writes the recorded values back.
 */
#include "Game/Script/Animation/ButtonAnimation.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Tween.h"

#include <random>

ENGINE_COMPONENT(ButtonAnimation, "ButtonAnimation");

namespace {
// Both lambdas hold the raw transform pointer, so the tween is tied to the transform's Life().
Engine::Tween::Handle ScaleTo(Engine::Transform* t, float uniform, float duration) {
    return Engine::Tween::To([t] { return t->LocalScale(); }, [t](Engine::Vector3 v) { t->SetLocalScale(v); },
                             Engine::Vector3{uniform, uniform, uniform}, duration)
        .SetTarget(t, t->Life());
}
} // namespace

void ButtonAnimation::OnStart() {
    startPos = GetTransform()->Position();
    startScale = GetTransform()->LocalScale();
    recorded = true;
    PlayButtonAnim();
}

void ButtonAnimation::PlayButtonAnim() {
    Engine::Transform* t = GetTransform();
    switch (buttonType) {
    case ButtonType::Play: {
        const float delay =
            std::uniform_real_distribution<float>(0.5f, 2.5f)(Engine::Runtime::Current().Random());
        // Two yoyo loops make one bounce: scale 1 grows to 1.2 in 0.35 s and returns in another
        // 0.35 s. Each round thus starts from the resting size, and its completion calls this
        // method again for a new random delay.
        scaleTween = ScaleTo(t, t->LocalScale().x + 0.2f, 0.35f)
                         .SetDelay(delay)
                         .SetLoops(2, Engine::Tween::LoopType::Yoyo)
                         .OnComplete([this] { PlayButtonAnim(); });
        break;
    }
    case ButtonType::Switch: {
        // A button turned about its depth axis (a mirrored arrow) nudges the other way.
        const float offset = t->Rotation().z != 0 ? 0.25f : -0.25f;
        tween = Engine::Tween::To([t] { return t->Position().x; },
                                  [t](float x) {
                                      // Reads the current position each step so that only x is
                                      // overwritten.
                                      Engine::Vector3 p = t->Position();
                                      p.x = x;
                                      t->SetPosition(p);
                                  },
                                  t->Position().x + offset, 0.5f)
                    .SetTarget(t, t->Life())
                    .SetLoops(-1, Engine::Tween::LoopType::Yoyo);
        // A full throb takes 0.5 s and a full nudge 1 s, so the button throbs twice per nudge.
        scaleTween = ScaleTo(t, t->LocalScale().x + 0.1f, 0.25f).SetLoops(-1, Engine::Tween::LoopType::Yoyo);
        break;
    }
    case ButtonType::Other:
        break;
    }
}

// The tweens are killed before the restore; one still running could move the button away again.
void ButtonAnimation::OnDisable() {
    tween.Kill();
    scaleTween.Kill();
    // Deactivated before its first frame, there is no recorded place to go back to.
    if (!recorded)
        return;
    GetTransform()->SetPosition(startPos);
    GetTransform()->SetLocalScale(startScale);
}
