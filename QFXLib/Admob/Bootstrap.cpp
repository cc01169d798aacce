#include "QFXLib/Admob/Bootstrap.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Scene/GameObject.h"

ENGINE_COMPONENT(QFX::Ads::Bootstrap, "Bootstrap");

namespace QFX::Ads {

void Bootstrap::OnCreate() {
    Engine::GameObject::DontDestroyOnLoad(gameObject);
    // NOT BUILT YET: the ads front does not exist in this build. Once it lands, this is where it
    // comes up: AdsManager::Instance() creates the front's persistent object and sets up its
    // channels, and AdsManager::Instance()->Preload(GetTransform()) parents it under this object.
}

} // namespace QFX::Ads
