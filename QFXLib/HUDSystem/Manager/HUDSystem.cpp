/*
 * Registers the HUDSystem component with the engine under its class name.
 */
#include "QFXLib/HUDSystem/Manager/HUDSystem.h"

#include "Engine/Content/ComponentRegistry.h"

ENGINE_COMPONENT(HUDSystem, "HUDSystem");
