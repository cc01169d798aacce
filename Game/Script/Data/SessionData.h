#pragma once
// The session templates, by play-mode id: entry i is started by the play-mode button with id i.

#include "Engine/Content/Assets.h"

#include <memory>
#include <vector>

struct SessionData {
    static constexpr const char* kAssetName = "SessionData";

    std::vector<std::shared_ptr<Engine::Template>> session;

    static void Describe(Engine::Fields<SessionData>& f) { f.Field("session", &SessionData::session); }
};
