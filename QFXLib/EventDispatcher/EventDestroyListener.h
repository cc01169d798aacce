#pragma once
// Keeps its registration until its object is destroyed.

#include "QFXLib/Observer/EventListenerBase.h"

namespace QFX {

class EventDestroyListener : public Observer::EventListenerBase {
protected:
    // Nothing is bound yet when the component is made, so this registers nothing.
    void OnCreate() override { Notify(true); }
    void OnDestroy() override { Notify(false); }
};

} // namespace QFX
