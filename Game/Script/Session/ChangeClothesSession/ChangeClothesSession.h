#pragma once
// The dressing-up game. Three endless lists of Borrik's clothes run beside him: hats, tops and
// accessories. A piece tapped, or pulled out and let go on him, is worn at once and he cheers.
// Locked pieces carry a lock (a video opens them) or a heart (coins buy them); an opened piece stays
// open in the player record. It never ends by itself: the child leaves with the menu's return
// button.

#include "Engine/Content/Template.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Handle.h"
#include "QFXLib/Interface/EventKey.h"
#include "QFXLib/Tutorial/Scripts/HintAction.h"

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

class CharacterAnimation;
struct ChangeClothesData;
namespace QFX::UIExtend {
class ScrollInfinityBase;
}

class ChangeClothesSession : public Engine::Component {
public:
    static constexpr int ClothesMusic = 2;
    static constexpr std::array<int, 3> ListSizes{6, 6, 7};
    static constexpr int ClothesCount = 19;
    static constexpr float RebuildDelay = 0.1f;

    Engine::Ref<Engine::Transform> borrik;
    std::vector<Engine::Ref<QFX::UIExtend::ScrollInfinityBase>> scroll;
    Engine::Ref<CharacterAnimation> character;
    std::shared_ptr<Engine::Template> lockButton;
    // The buy-with-coins mark put on a locked piece that has a price.
    std::shared_ptr<Engine::Template> heartButton;
    std::shared_ptr<ChangeClothesData> clothesData;

    void InitClothes();
    void OnUnlockItem(const EventKey::OnUnlockItem& data);
    void OnChangeSkin(const EventKey::OnChangeSkin& data);
    void OnHoldingItem(const EventKey::OnHoldingItem&) {}

    // What the idle hint's hand shows now: a tap on a free piece in full view that Borrik has not
    // worn yet in this game (any free piece once he has worn them all), the hand keeping on it while
    // its list runs.
    std::optional<QFX::Tutorial::HintAction> NextHint() const;

    static void Describe(Engine::Fields<ChangeClothesSession>& f);
    std::string_view TypeName() const override { return "ChangeClothesSession"; }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    // The player record's lock list, grown to one entry per piece when it is shorter.
    std::vector<int>& Locks();
    void PutLock(Engine::GameObject& item, int id);

    bool listening = false;
    Engine::Tween::Handle rebuild;
    std::set<int> worn; // pieces put on in this game
};
