#pragma once
// The group of friends that runs in to celebrate a reached goal and is put away afterwards. One per
// scene: the first created is the instance.

#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Handle.h"
#include "Game/Script/SkeletalAnimation/CharacterAnimation.h"

#include <vector>

class CharacterCanvasManager : public Engine::Component {
public:
    static constexpr float RunSeconds = 1.25f;
    static constexpr float HowlDelayMin = 0.5f, HowlDelayMax = 1.5f;

    static CharacterCanvasManager* Instance();

    std::vector<Engine::Ref<CharacterAnimation>> characterAnimationList;
    std::vector<Engine::Ref<Engine::Transform>> movePosList;
    std::vector<Engine::Vector3> charStartPos; // world positions, recorded when the manager starts
    Engine::Ref<Engine::GameObject> charPanel;

    // Shows the group; each friend runs to its point and, a moment after arriving, howls.
    void GetChar();
    // Puts every friend back where it started and hides the group.
    void OnComplete();

    static void Describe(Engine::Fields<CharacterCanvasManager>& f);
    std::string_view TypeName() const override { return "CharacterCanvasManager"; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void KillRuns();

    std::vector<Engine::Tween::Handle> runs;
};
