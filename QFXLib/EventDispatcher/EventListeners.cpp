/*
 * Registers the two header-only listener components with the engine under their unqualified class
 * names.
 */
#include "Engine/Content/ComponentRegistry.h"
#include "QFXLib/EventDispatcher/EvenDisableListener.h"
#include "QFXLib/EventDispatcher/EventDestroyListener.h"

ENGINE_COMPONENT(QFX::EvenDisableListener, "EvenDisableListener");
ENGINE_COMPONENT(QFX::EventDestroyListener, "EventDestroyListener");
