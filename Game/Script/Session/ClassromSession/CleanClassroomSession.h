#pragma once
// The clean-the-classroom game. Borrik gives the task and walks off; then four chores run in a fixed
// order: put the things lying about on their spots or into the trash can, wipe the stain off a table
// with the cloth, vacuum the dirt off the floor (the tables are pushed aside) and, with the view
// closed in on the board, brush the chalk off. The last surface ends the game with OnCompleteSession,
// which takes the child back to the menu.

#include "Engine/Core/Object.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Handle.h"
#include "Engine/Tween/HandleList.h"
#include "QFXLib/Interface/EventKey.h"
#include "QFXLib/Tutorial/Scripts/HintAction.h"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

class CharacterAnimation;
class ClothItem;
class ItemInteract;
class Vacuum;
namespace Engine::UI {
class Image;
}

class CleanClassroomSession : public Engine::Component {
public:
    static constexpr std::string_view SessionName = "Clean_Classroom";

    std::vector<Engine::Ref<ItemInteract>> itemInteract;
    std::vector<Engine::Ref<Engine::Transform>> itemTargetTrans; // same order; a Trash item's is in the can
    Engine::Ref<CharacterAnimation> borrik;
    Engine::Ref<Engine::Transform> bubbleChat;
    Engine::Ref<Engine::Transform> trashCanTrans;
    Engine::Ref<Engine::Transform> trashCanMovePos; // its y is the can's height while in use
    Engine::Ref<Engine::Transform> trashCanLid;
    Engine::Ref<ClothItem> cloth;
    Engine::Ref<Engine::UI::Image> tableStainImage;
    Engine::Ref<Vacuum> vacuum;
    Engine::Ref<Engine::UI::Image> floorDirt;
    std::vector<Engine::Ref<Engine::Transform>> tableTrans; // the two tables
    Engine::Vector3 tableStartPos, tableStartPos1;
    Engine::Ref<ClothItem> brush;
    Engine::Ref<Engine::UI::Image> boardStain;
    Engine::Ref<Engine::Transform> limitTrans; // raised when the view closes in on the board
    int itemCount = 0;
    int cleanCount = 0;
    Engine::Tween::Handle tween; // the intro, or the pulse of the can or spot of the thing in hand

    static void Describe(Engine::Fields<CleanClassroomSession>& f);

    void OnHoldingItem(const EventKey::OnHoldingItem& data);
    void OnEndDragItem(const EventKey::OnEndDragItem& data);
    void OnPutItem(const EventKey::OnPutItem& data);
    // A scratch surface is done: which one is told by how many were done before.
    void OnCompleteClean();

    // What the idle hint's hand shows now: the next thing to put away and its spot, or the surface
    // the tool at hand wipes. Nothing while a tool is on its way or the view is moving.
    std::optional<QFX::Tutorial::HintAction> NextHint() const;

    std::string_view TypeName() const override { return "CleanClassroomSession"; }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void PlayIntro();
    void StartPutAway();
    void AllPutAway();
    void StartFloor();
    void StartBoard();
    void Ending();
    void CompleteSession();
    // The cleaning sparkle and its sound, then `next` after `time` seconds, unless the session is gone.
    void CleanEffect(float time, std::function<void()> next);
    void TrackStep(Engine::Tween::Handle step);
    Engine::Transform* Table(std::size_t i) const;

    // The chore the child can do now, as far as the hint is concerned.
    enum class HintStep { None, PutAway, Table, Floor, Board };
    HintStep hintStep = HintStep::None;

    Engine::Tween::HandleList steps;       // the chores' own timelines, killed with the session
    Engine::Tween::Handle cleanEffectStep; // the effect manager's pending end of the sparkle
    bool listening = false;
    bool completed = false;
};
