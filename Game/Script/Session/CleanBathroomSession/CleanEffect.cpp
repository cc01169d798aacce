#include "Game/Script/Session/CleanBathroomSession/CleanEffect.h"

#include "Engine/Core/Log.h"
#include "Engine/Tween/Tween.h"
#include "Game/Script/Manager/EffectManager.h"

Engine::Tween::Handle BathroomCleanEffect(Engine::Component* owner, float seconds,
                                          std::function<void()> then) {
    if (EffectManager* effects = EffectManager::Instance())
        effects->PlayCleanEffect(seconds, nullptr);
    else
        Engine::Log::Warning(
            "Clean bathroom: no EffectManager in the scene; the step goes on without the sparkle");
    return Engine::Tween::DelayedCall(seconds, std::move(then), true).SetTarget(owner, owner->Life());
}
