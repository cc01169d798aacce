/*
 * Writes to the log when the card opens, with the play mode it stands in for, and again when it
 * closes.
 */
#include "Game/Script/Session/ComingSoonSession.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Game/Script/Manager/GameManager.h"

#include <string>

ENGINE_COMPONENT(ComingSoonSession, "ComingSoonSession");

void ComingSoonSession::OnStart() {
    // A play mode of -1 in the log means there was no GameManager to ask.
    const GameManager* game = GameManager::Instance();
    Engine::Log::Info("[ComingSoon] play mode " + std::to_string(game ? game->idSession : -1) +
                      " is not built yet: showing the coming-soon card");
}

void ComingSoonSession::OnDestroy() {
    Engine::Log::Info("[ComingSoon] the coming-soon card is closed");
}
