#include "Game/Script/Manager/BackAction.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Input/Input.h"
#include "Engine/Scene/GameObject.h"
#include "Game/Script/Panel/IngamePanel.h"
#include "Game/Script/Panel/StartPanel.h"
#include "QFXLib/HUDSystem/Manager/HUDSystem.h"

ENGINE_COMPONENT(BackAction, "BackAction");

namespace {

// The two screens every other panel opens over: the back action never closes them.
bool IsScreen(const Panel* panel) {
    return dynamic_cast<const StartPanel*>(panel) || dynamic_cast<const IngamePanel*>(panel);
}

} // namespace

void BackAction::OnUpdate() {
    if (Engine::Input::BackPressed())
        Perform();
}

bool BackAction::Perform() {
    HUDSystem* hud = HUDSystem::Instance();
    if (!hud)
        return false;
    // Panels close themselves and stay on the host's stack, so the one to close is the newest that
    // still shows, not simply the top of the stack.
    IngamePanel* menu = nullptr;
    for (auto it = hud->activing.rbegin(); it != hud->activing.rend(); ++it) {
        Panel* panel = it->Get();
        if (!panel || !panel->GetGameObject()->ActiveInHierarchy())
            continue;
        if (IsScreen(panel)) {
            menu = dynamic_cast<IngamePanel*>(panel);
            break;
        }
        if (!panel->PhysicBackEnable())
            return false;
        panel->Back();
        return true;
    }
    if (menu && (menu->RunningSession() || menu->IsZooming())) {
        menu->OnReturnClick();
        return true;
    }
    return false;
}
