#pragma once
// The framework's default button sound, a settings asset ("Audio global"). The game's buttons play
// their click through the game's sound player; this fallback is deliberately silent.

#include "Engine/Audio/AudioClip.h"
#include "Engine/Content/Assets.h"

#include <memory>

namespace QFX::Audio {

class AudioGlobal {
public:
    static constexpr const char* AssetName = "Audio global";

    std::shared_ptr<Engine::AudioClip> btnSound;

    static void Describe(Engine::Fields<AudioGlobal>& f) { f.Field("btnSound", &AudioGlobal::btnSound); }

    // Loads the asset on first use; null (one error line) when it is missing.
    static AudioGlobal* Instance();
    // Silent on purpose: the game's buttons make their own click.
    static void PlayBtnSound() {}
};

} // namespace QFX::Audio
