#include "Game/Script/Session/CleanBathroomSession/CleanEffect.h"

#include "Engine/Core/Log.h"
#include "Engine/Tween/Tween.h"
#include "Game/Script/Manager/EffectManager.h"

Engine::Tween::Handle BathroomCleanEffect(Engine::Component* owner, float seconds,
                                          std::function<void()> then) {
    Engine::Ref<EffectManager> effects = EffectManager::Instance();
    Engine::Tween::Handle sparkle;
    if (effects) {
        effects->PlayCleanEffect(seconds, nullptr);
        sparkle = effects->tween;
    } else {
        Engine::Log::Warning(
            "Clean bathroom: no EffectManager in the scene; the step goes on without the sparkle");
    }
    // The sparkle ends with the step: when the step is killed (the game left mid-sparkle), the
    // manager's sparkle is ended too, so no stars fall over the menu.
    return Engine::Tween::DelayedCall(seconds, std::move(then), true)
        .SetTarget(owner, owner->Life())
        .OnKill([effects, sparkle]() mutable {
            if (effects)
                sparkle.Complete();
        });
}
