/*
 * Loads the shared sound settings once, on the first call of Instance, and hands out the same
 * object until the statics are reset.
 */
#include "QFXLib/AudioDefault/AudioGlobal.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Statics.h"

namespace QFX::Audio {

namespace {
struct State {
    bool loaded = false;
    std::shared_ptr<AudioGlobal> instance;
};
State state;
const bool resetRegistered = (Engine::Statics::OnReset([] { state = State{}; }), true);
} // namespace

AudioGlobal* AudioGlobal::Instance() {
    (void)resetRegistered;
    if (!state.loaded) {
        // Set before the search, so a missing asset is looked for and reported once and later
        // calls just return null.
        state.loaded = true;
        if (Engine::Assets::FindFile(AssetName, {".json"}).empty())
            Engine::Log::Error(std::string("AudioGlobal: the \"") + AssetName +
                               "\" asset is missing; please create it in the content folder");
        else
            state.instance = Engine::Assets::LoadSettings<AudioGlobal>(AssetName);
    }
    return state.instance.get();
}

} // namespace QFX::Audio
