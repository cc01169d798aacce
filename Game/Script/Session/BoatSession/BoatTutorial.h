#pragma once
// The boat game's opening lesson: a tutorial boat comes in and, three times, a spotlight turns onto
// an example route, the hand draws it twice and the boat follows it. Then a flash and the lesson is
// gone.

#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Handle.h"

#include <memory>
#include <vector>

namespace Engine {
class Sprite;
namespace UI {
class Image;
}
} // namespace Engine

class BoatTutorial : public Engine::Component {
public:
    static constexpr int Demonstrations = 3;
    static constexpr float BoatInTime = 1, HandTime = 1.5f, BoatMoveTime = 1, AfterDemo = 1,
                           BetweenDemos = 0.5f;
    static constexpr float FlashTime = 0.5f, FlashDelay = 0.25f;

    Engine::Ref<Engine::Transform> boatTrans;
    Engine::Ref<Engine::Transform> boatMovePos;
    Engine::Ref<Engine::UI::Image> boat;
    std::vector<std::shared_ptr<Engine::Sprite>> boatSprite;
    std::vector<Engine::Ref<Engine::Transform>> movePos;
    std::vector<Engine::Ref<Engine::GameObject>> path;
    std::vector<Engine::Vector3> rotate;
    Engine::Ref<Engine::Transform> handTrans;
    Engine::Ref<Engine::Transform> maskTrans;
    Engine::Vector3 boatStartPos, handStartPos;
    Engine::Tween::Handle tween, delayTween;
    int count = 0;

    static void Describe(Engine::Fields<BoatTutorial>& f);
    std::string_view TypeName() const override { return "BoatTutorial"; }

protected:
    void OnStart() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Demonstrate();
    void Next();
    void Finish();
    void KillHandles();
    static void Show(Engine::GameObject* o, bool on);
};
