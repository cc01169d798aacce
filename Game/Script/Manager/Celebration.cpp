/*
 * Starts the confetti at once and the cheer on the next update, then watches the celebrated
 * session and ends when it goes. Play, End and OnUpdate share the flags; End may be called
 * repeatedly, and also runs on destroy.
 */
#include "Game/Script/Manager/Celebration.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Game/Script/Panel/PanelVoice.h"

#include <string>

ENGINE_COMPONENT(Celebration, "Celebration");

void Celebration::Play(Engine::GameObject* session) {
    celebrated = session;
    watching = session != nullptr;
    playing = true;
    cheerDue = true;
    if (ConfettiRain* rain = confetti.Get()) {
        rain->Burst();
        Engine::Log::Info("[Celebration] " + (session ? "'" + session->Name() + "'" : std::string("a game")) +
                          " finished: Borrik cheers and " + std::to_string(rain->Pieces().size()) +
                          " pieces of confetti fall");
    } else {
        Engine::Log::Error("[Celebration] '" + gameObject->Path() + "': confetti is not set");
    }
}

void Celebration::End() {
    playing = false;
    cheerDue = false;
    celebrated.Reset();
    watching = false;
    if (ConfettiRain* rain = confetti.Get())
        rain->Clear();
}

void Celebration::OnUpdate() {
    if (!playing)
        return;
    // The reference alone cannot tell a destroyed session from one never given, so watching
    // records which it was. Without a session only End stops the celebration.
    if (watching && (!celebrated || celebrated->IsDestroyPending())) {
        End();
        return;
    }
    if (cheerDue) {
        cheerDue = false;
        PlayPanelVoice(voice);
    }
}

void Celebration::OnDestroy() {
    End();
}
