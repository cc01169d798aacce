/*
 * Registers the direction mark as a component and exposes its `dir` field to designer data.
 */
#include "QFXLib/ActionLib/PointDir.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Reflection/Codecs.h"

ENGINE_COMPONENT(QFX::ActionLib::PointDir, "PointDir");

namespace QFX::ActionLib {

void PointDir::Describe(Engine::Fields<PointDir>& f) {
    f.Field("dir", &PointDir::dir);
}

} // namespace QFX::ActionLib
