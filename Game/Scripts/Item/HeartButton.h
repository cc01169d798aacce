/*
 * Declares a component that ties a button to an item's id and price; both are filled from data
 * through Describe and sent on by the click handler.
 */
#pragma once
// The buy-with-coins mark on a heart-marked item: a tap offers the item for its price.

#include "Engine/Content/RefCodec.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "QFXLib/HUDSystem/Button/ButtonBase.h"
#include "QFXLib/Interface/ItemType.h"

class HeartButton : public Engine::Component {
public:
    // May stay unset in data: OnStart then looks for a ButtonBase with GetComponent, and logs an
    // error if there is none.
    Engine::Ref<ButtonBase> heartButton;
    int id = 0;
    int cost = 0;
    ItemType itemType = ItemType::Object;

    static void Describe(Engine::Fields<HeartButton>& f) {
        f.Field("heartButton", &HeartButton::heartButton);
        f.Field("id", &HeartButton::id);
        f.Field("cost", &HeartButton::cost);
        f.Field("itemType", &HeartButton::itemType);
    }

    void OnHeartClick();

    std::string_view TypeName() const override { return "HeartButton"; }

protected:
    void OnStart() override;
    void OnDestroy() override;
};
