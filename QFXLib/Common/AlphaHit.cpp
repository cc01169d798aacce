/*
 * Sets the hit threshold on the graphic beside it when the component is created, so the graphic
 * must already be there; without one it logs the object's path and changes nothing.
 */
#include "QFXLib/Common/AlphaHit.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/UI/Graphic.h"

ENGINE_COMPONENT(QFX::Common::AlphaHit, "AlphaHit");

namespace QFX::Common {

void AlphaHit::OnCreate() {
    auto* graphic = GetComponent<Engine::UI::Graphic>();
    if (!graphic) {
        Engine::Log::Error("[AlphaHit] '" + gameObject->Path() +
                           "' has no image to set the hit threshold on");
        return;
    }
    graphic->alphaHitThreshold = Threshold;
}

} // namespace QFX::Common
