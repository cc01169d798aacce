#pragma once
// The ads start-up object of the main scene: kept across scene loads, it brings up the ads front
// and keeps the front's object alive by parenting it under itself.

#include "Engine/Scene/Component.h"

namespace QFX::Ads {

class Bootstrap : public Engine::Component {
protected:
    void OnCreate() override;
};

} // namespace QFX::Ads
