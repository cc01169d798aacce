/*
 * Runs a notice that closes itself. OnEnable starts both tweens at once, and the end of the second
 * restores the time scale and hides the panel.
 */
#include "Game/Script/Panel/NoAdsPanel.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Shortcuts.h"
#include "Game/Script/Manager/SoundManager.h"
#include "Game/Script/Panel/PanelVoice.h"
#include "QFXLib/HUDSystem/Button/ButtonBase.h"

ENGINE_COMPONENT(NoAdsPanel, "NoAdsPanel");

void NoAdsPanel::OnStart() {
    if (closeButton)
        closeButton->onClick += Engine::MakeCallback(this, &NoAdsPanel::OnCloseClick);
}

void NoAdsPanel::OnDestroy() {
    grow.Kill();
    shrink.Kill();
    if (closeButton)
        closeButton->onClick -= Engine::MakeCallback(this, &NoAdsPanel::OnCloseClick);
}

void NoAdsPanel::OnEnable() {
    PlayPanelVoice(voice);
    Engine::Transform* t = GetTransform();
    t->SetAsLastSibling();
    // A shrink left over from an earlier showing would hide this one too soon.
    grow.Kill();
    shrink.Kill();
    t->SetLocalScale({0, 0, 1});
    grow = Engine::Tween::Scale(t, 1.0f, GrowTime).SetUpdate(true);
    Engine::Ref<NoAdsPanel> self = this;
    // The delay counts from opening, not from the end of the growth: full size at 0.5 s, shrinking
    // from 1.5 s, hidden at 2 s.
    shrink =
        Engine::Tween::Scale(t, 0.0f, ShrinkTime).SetUpdate(true).SetDelay(ShrinkDelay).OnComplete([self] {
            Engine::Time::SetTimeScale(1);
            if (self)
                self->Hide({});
        });
}

void NoAdsPanel::OnCloseClick() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySFXButton();
}
