#include "QFXLib/Admob/Bootstrap.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Scene/GameObject.h"
#include "QFXLib/Admob/AdsManager.h"

ENGINE_COMPONENT(QFX::Ads::Bootstrap, "Bootstrap");

namespace QFX::Ads {

void Bootstrap::OnCreate() {
    Engine::GameObject::DontDestroyOnLoad(gameObject);
    // Brings the ads front up at app start and keeps its object under this one.
    AdsManager::Instance()->Preload(GetTransform());
}

} // namespace QFX::Ads
