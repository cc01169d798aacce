/*
 * Turns a tap on the button into an OnPictureClick event that carries this picture's id, then
 * ignores taps for BlockTime seconds. OnStart subscribes OnClick and OnDestroy takes it off again;
 * between them canClick is the gate, closed by a tap and opened by a delayed call.
 */
#include "Game/Script/Session/ColorPictureSession/PictureChoose.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Tween/Tween.h"
#include "Game/Script/Manager/SoundManager.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/HUDSystem/Button/ButtonBase.h"
#include "QFXLib/Interface/EventKey.h"

ENGINE_COMPONENT(PictureChoose, "PictureChoose");

void PictureChoose::OnStart() {
    if (!button)
        button = GetComponent<ButtonBase>();
    if (ButtonBase* b = button.Get())
        b->onClick += Engine::MakeCallback(this, &PictureChoose::OnClick);
    else
        Engine::Log::Error("[ColorPicture] '" + gameObject->Path() + "': PictureChoose has no button");
}

void PictureChoose::OnDestroy() {
    unblock.Kill();
    if (ButtonBase* b = button.Get())
        b->onClick -= Engine::MakeCallback(this, &PictureChoose::OnClick);
}

void PictureChoose::OnClick() {
    if (!canClick)
        return;
    QFX::EventDispatcher::Instance().Dispatch(EventKey::OnPictureClick{.id = id});
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySfxChoosePicture();
    canClick = false;
    unblock.Kill();
    unblock = Engine::Tween::DelayedCall(BlockTime, [this] { canClick = true; });
    // The delayed call writes to this object, so it is tied to the object's life token as well as
    // killed in OnDestroy.
    unblock.SetTarget(this, Life());
}
