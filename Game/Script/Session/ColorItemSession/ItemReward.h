#pragma once
// The reward picture of the colour-the-items game: the thing won from the gift, drawn twice (its
// glow behind and the picture on top), with a burst of sparkles when it lands in the middle.

#include "Engine/Content/RefCodec.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Render/ParticleSystem.h"
#include "Engine/Scene/Component.h"

#include <memory>

namespace Engine::UI {
class Image;
}

class ItemReward : public Engine::Component {
public:
    Engine::Ref<Engine::UI::Image> itemImage;
    Engine::Ref<Engine::ParticleSystem> effect;

    // Both images take the picture at its own size.
    void SetSprite(const std::shared_ptr<Engine::Sprite>& sprite);
    void PlayEffect();
    std::shared_ptr<Engine::Sprite> Sprite() const;

    static void Describe(Engine::Fields<ItemReward>& f);
    std::string_view TypeName() const override { return "ItemReward"; }
};
