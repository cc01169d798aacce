#pragma once
// A marked spot on the toilet for the bleach. Hidden until the bottle comes in; when the bottle
// sprays it (OnSprayBleach with its id) it turns into the sprayed look with a little pop, once. When
// the toilet stain is scrubbed away every spot hides again.

#include "Engine/Reflection/Fields.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Scene/Component.h"
#include "Engine/Tween/Handle.h"
#include "QFXLib/Interface/EventKey.h"

#include <memory>

class SprayPos : public Engine::Component {
public:
    static constexpr float PopSeconds = 0.5f;

    bool hasFilled = false;
    int id = 0; // its index in the bottle's list of spots
    std::shared_ptr<Engine::Sprite> spraySprite;

    static void Describe(Engine::Fields<SprayPos>& f);

    void OnSpray(const EventKey::OnSprayBleach& data);
    void OnCompleteScratch();

    std::string_view TypeName() const override { return "SprayPos"; }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    Engine::Tween::Handle tween;
    bool listening = false;
};
