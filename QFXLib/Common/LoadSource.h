#pragma once
// Content loading by asset path (the path under Content/ without extension).

#include "Engine/Audio/AudioClip.h"
#include "Engine/Content/Assets.h"
#include "Engine/Content/Template.h"
#include "Engine/Render/Sprite.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace QFX::Common {

class LoadSource {
public:
    // A holder of one sprite array.
    struct SpriteArr {
        std::vector<std::shared_ptr<Engine::Sprite>> spriteArr;
        static void Describe(Engine::Fields<SpriteArr>& f) { f.Field("spriteArr", &SpriteArr::spriteArr); }
    };

    // The asset at `path` of kind T: a sprite, a sound, a template, or else a settings asset read
    // through T's designer fields. Null when missing (the asset database logs which file).
    template <class T> static std::shared_ptr<T> LoadObject(std::string_view path) {
        if constexpr (std::is_same_v<T, Engine::Sprite>)
            return Engine::Assets::LoadSprite(path);
        else if constexpr (std::is_same_v<T, Engine::AudioClip>)
            return Engine::Assets::LoadAudioClip(path);
        else if constexpr (std::is_same_v<T, Engine::Template>)
            return Engine::Assets::LoadTemplate(path);
        else
            return Engine::Assets::LoadSettings<T>(path);
    }
    static std::shared_ptr<Engine::Sprite> LoadSprite(std::string_view path) {
        return Engine::Assets::LoadSprite(path);
    }
    static std::shared_ptr<Engine::Template> LoadTemplate(std::string_view path) {
        return Engine::Assets::LoadTemplate(path);
    }

    // Files in the content folder `path` whose names contain ".meta" (and `containtedSt`). Only the
    // authoring tree keeps such per-asset metadata files; elsewhere the count is 0.
    static int NumberItem(std::string_view path);
    static int NumberItem(std::string_view path, std::string_view containtedSt);
};

} // namespace QFX::Common
