#include "Game/Script/Panel/IngamePanel.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"
#include "Game/Script/Item/FlashScreen.h"
#include "QFXLib/HUDSystem/Manager/HUDSystem.h"

ENGINE_COMPONENT(IngamePanel, "IngamePanel");

void IngamePanel::OnStart() {
    if (backButton)
        backButton->onClick += Engine::MakeCallback(this, &IngamePanel::OnBackClick);
    else
        Engine::Log::Error("[IngamePanel] '" + gameObject->Path() + "': backButton is not set");
}

void IngamePanel::OnEnable() {
    // A once-only back button takes one press per visit.
    if (backButton)
        backButton->ResetInvokeState();
}

void IngamePanel::OnBackClick() {
    Engine::Ref<IngamePanel> self = this;
    auto backHome = [self] {
        if (!self)
            return;
        // The home screen destroyed itself on play; a new one plays its intro again, under the panel
        // host and below every panel.
        if (Engine::GameObject* home =
                Engine::ObjectLoader::Instantiate(HomeTemplate, self->GetTransform()->Parent()))
            home->GetTransform()->SetAsFirstSibling();
        self->Hide({});
    };
    if (FlashScreen* flash = FlashScreen::Instance())
        flash->Flash(BackFlashTime, 0, backHome);
    else
        backHome();
}
