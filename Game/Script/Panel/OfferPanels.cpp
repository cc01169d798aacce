/*
 * Registers both offer panels, whose classes are written wholly in headers.
 */
#include "Engine/Content/ComponentRegistry.h"
#include "Game/Script/Panel/NoCoinPanel.h"
#include "Game/Script/Panel/NoHeartPanel.h"

ENGINE_COMPONENT(NoCoinPanel, "NoCoinPanel");
ENGINE_COMPONENT(NoHeartPanel, "NoHeartPanel");
