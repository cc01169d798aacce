#pragma once
// The watch-a-video lock on an item: a tap shows a rewarded video and opens the item when it is
// earned, or tells the child that no video is available.

#include "Engine/Content/RefCodec.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "QFXLib/HUDSystem/Button/ButtonBase.h"
#include "QFXLib/Interface/ItemType.h"

#include <functional>

class LockButton : public Engine::Component {
public:
    Engine::Ref<ButtonBase> button;
    int id = 0;
    ItemType itemType = ItemType::Object;

    static void Describe(Engine::Fields<LockButton>& f) {
        f.Field("button", &LockButton::button);
        f.Field("id", &LockButton::id);
        f.Field("itemType", &LockButton::itemType);
    }

    void SetId(int id_) { id = id_; }
    void OnClick();
    // What an earned video does: opens item `id` and dresses Borrik in it.
    static std::function<void()> VideoReward(int id, ItemType itemType);

    std::string_view TypeName() const override { return "LockButton"; }

protected:
    void OnStart() override;
    void OnDestroy() override;
};
