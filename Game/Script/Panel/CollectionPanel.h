#pragma once
// The shelf of won items of the colour-the-items game: six slots filled in order; once full, a new
// item takes the place of a random one. It starts folded away and lives only as long as the game that
// made it.

#include "Engine/Content/RefCodec.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Tween/Handle.h"
#include "Engine/UI/Image.h"
#include "QFXLib/HUDSystem/Button/ButtonBase.h"
#include "QFXLib/HUDSystem/UIPanel/Panel.h"

#include <array>
#include <memory>
#include <vector>

class CollectionPanel : public Panel {
public:
    static constexpr std::size_t SlotCount = 6;
    static constexpr float OpenTime = 0.5f, CloseTime = 0.5f;

    std::vector<Engine::Ref<Engine::UI::Image>> rewardImage; // at most SlotCount
    std::array<bool, SlotCount> enabled{};
    Engine::Ref<ButtonBase> closeButton;
    bool hasInit = false;

    static void Describe(Engine::Fields<CollectionPanel>& f) {
        f.Base<Panel>();
        f.Field("rewardImage", &CollectionPanel::rewardImage);
        f.Field("closeButton", &CollectionPanel::closeButton);
    }

    // Puts a won item on the shelf; returns the slot it took (-1 when the shelf has no slots).
    int OnCollectReward(std::shared_ptr<Engine::Sprite> _sprite);
    void OnCloseClick();
    void OnReturnIngame();

    std::string_view TypeName() const override { return "CollectionPanel"; }

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    Engine::Tween::Handle tween;
    bool listening = false;
};
