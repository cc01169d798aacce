#pragma once
// Makes its UI image take pointer hits only where the sprite is at least 10% opaque, so the
// transparent corners of a round button do not catch presses meant for what lies behind.

#include "Engine/Scene/Component.h"

namespace QFX::Common {

class AlphaHit : public Engine::Component {
public:
    static constexpr float Threshold = 0.1f;

protected:
    void OnCreate() override;
};

} // namespace QFX::Common
