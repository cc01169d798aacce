#pragma once
// Plays the scene's particle effects where callers ask: a sparkle where an item is put down, firework
// bursts, the completion confetti, the cleaning sparkle, the fairy's dust and, when enabled, a
// sparkle at every touch. One per scene: the first created is the instance.

#include "Engine/Core/Object.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Render/ParticleSystem.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Handle.h"
#include "QFXLib/Interface/EventKey.h"

#include <functional>
#include <vector>

class EffectManager : public Engine::Component {
public:
    using Effect = Engine::Ref<Engine::ParticleSystem>;

    static EffectManager* Instance();

    bool canClickEffect = false;
    Effect touchEffect;
    Engine::Ref<Engine::GameObject> buttonEffect, bubbleEffect, cleanEffect;
    std::vector<Effect> effectList;
    std::vector<Effect> fireworkList;
    Effect completeEffect;
    Effect fairyEffect;
    std::vector<Effect> listEffect;
    Engine::Tween::Handle tween;

    // One sparkle of effectList, picked at random, at the transform's world position.
    void PlayEffect(Engine::Transform* transform);
    void PlayEffect(const EventKey::OnPutItem& data);
    // `count` random fireworks fired together 0.1 s later around the manager.
    void PlayFireworkEffect(int count);
    void PlayBubbleEffect(Engine::Vector3 targetPos);
    void DisableBubbleEffect();
    void PlayEffectButton(Engine::Transform* transform);
    void StopButtonEffect();
    void PlayFairyEffect(Engine::Transform* transform);
    void PlayCompleteEffect();
    void PlayCompleteEffect(std::function<void()> callback);
    void PlayCleanEffect(float time, std::function<void()> callback);

    static void Describe(Engine::Fields<EffectManager>& f);
    std::string_view TypeName() const override { return "EffectManager"; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void FireListed();
    void Later(float seconds, std::function<void()> step);

    Engine::Tween::Handle fireworkCall;
    std::vector<Engine::Tween::Handle> pending; // hides of the completion confetti
    bool listening = false;
};
