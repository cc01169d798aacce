#pragma once
// The app's events. Each is a small record nested here; the record's type is the event's key on the
// typed channel of QFX::EventDispatcher. Senders build a record with the fields they name (the rest
// at zero or empty) and dispatch it; every listener receives a copy.
//
//   QFX::EventDispatcher::Instance().Dispatch(EventKey::OnCompleteSession{.id = 2, .name =
//   "Clean_Bathroom"});

#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Scene/Transform.h"
#include "QFXLib/Interface/IEventParams.h"
#include "QFXLib/Interface/ItemType.h"

#include <memory>
#include <string>

struct EventKey : QFX::IEventParams {
    // Records that carry data.
    // The item has been dropped on its target and has snapped into place.
    struct OnPutItem : QFX::IEventParams {
        int idItem = 0;
        Engine::Ref<Engine::Transform> transform;
        Engine::Ref<Engine::Transform> targetTrans;
    };
    // The first drag frame of a pick-up.
    struct OnHoldingItem : QFX::IEventParams {
        ItemType itemType = ItemType::Object;
        Engine::Ref<Engine::Transform> transform;
        Engine::Ref<Engine::Transform> itemTrans;
        int id = 0;
    };
    // A drag of an item ends.
    struct OnEndDragItem : QFX::IEventParams {
        ItemType itemType = ItemType::Object;
        Engine::Ref<Engine::Transform> transform;
        Engine::Ref<Engine::Transform> itemTrans;
        int id = 0;
    };
    // The drawing pointer reached the dock.
    struct OnHitDock : QFX::IEventParams {
        int id = 0;
    };
    // A flask was poured on its target.
    struct CombineColor : QFX::IEventParams {
        int id = 0;
        Engine::Color color;
    };
    // A picture was chosen.
    struct OnPictureClick : QFX::IEventParams {
        int id = 0;
    };
    // A colour was picked.
    struct OnChangeColor : QFX::IEventParams {
        int id = 0;
        Engine::Color color;
    };
    // An item of the scroll list was tapped.
    struct OnItemClick : QFX::IEventParams {
        int id = 0;
        std::shared_ptr<Engine::Sprite> sprite;
    };
    // The gift box was tapped.
    struct OnGiftClick : QFX::IEventParams {
        int id = 0;
        std::shared_ptr<Engine::Sprite> sprite;
    };
    // A colour was pressed, before the colour change.
    struct OnChooseItem : QFX::IEventParams {
        Engine::Vector3 targetPos;
        std::shared_ptr<Engine::Sprite> itemSprite;
        int id = 0;
    };
    // Bleach reached a spray position.
    struct OnSprayBleach : QFX::IEventParams {
        int id = 0;
    };
    // A garment is put on.
    struct OnChangeSkin : QFX::IEventParams {
        int id = 0;
        Engine::Ref<Engine::Transform> transform;
        Engine::Ref<Engine::Transform> targetTrans;
    };
    // A play-mode button asks for its session.
    struct OnSpawnSession : QFX::IEventParams {
        int id = 0;
        Engine::Vector3 pos;
    };
    // A session has ended by itself.
    struct OnCompleteSession : QFX::IEventParams {
        int id = 0;
        std::string name;
    };
    // A locked item was bought or unlocked by a video.
    struct OnUnlockItem : QFX::IEventParams {
        int id = 0;
    };
    // A heart-marked item was pressed.
    struct OnLockClick : QFX::IEventParams {
        int id = 0;
        int cost = 0;
    };
    // A flying coin reached the counter; the coin total at that moment.
    struct OnStarChange : QFX::IEventParams {
        int numberChange = 0;
    };
    // Declared; neither sent nor listened to.
    struct GetColor : QFX::IEventParams {
        int id1 = 0;
        int id2 = 0;
        int id3 = 0;
        int idSample = 0;
    };

    // Pure signals.
    struct OnCompleteTut : QFX::IEventParams {};
    struct PickUpCloth : QFX::IEventParams {};
    struct DropCloth : QFX::IEventParams {};
    struct OnSwipe : QFX::IEventParams {};
    struct OnCompleteSwipe : QFX::IEventParams {};
    struct OnScreenTouch : QFX::IEventParams {};
    struct OnScreenLeave : QFX::IEventParams {};
    struct OnCompletePath : QFX::IEventParams {};
    struct OnHitRock : QFX::IEventParams {};
    struct OnCompleteMix : QFX::IEventParams {};
    struct ColorPicture : QFX::IEventParams {};
    struct OnEndDrag : QFX::IEventParams {};
    struct OnCompleteScratch : QFX::IEventParams {};
    struct OnTouchPlunger : QFX::IEventParams {};
    struct OnCatchBacteria : QFX::IEventParams {};
    struct OnDropBacteria : QFX::IEventParams {};
    struct OnReturnIngame : QFX::IEventParams {};
    struct OnConfirmClick : QFX::IEventParams {};
    // Declared; neither sent nor listened to.
    struct OnCompleteIntro : QFX::IEventParams {};
    struct OnFailPath : QFX::IEventParams {};
};
