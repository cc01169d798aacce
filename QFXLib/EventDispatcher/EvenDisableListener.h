#pragma once
// Keeps its registration while its object is active: removed when the object becomes inactive,
// registered again when it comes back.

#include "QFXLib/Observer/EventListenerBase.h"

namespace QFX {

class EvenDisableListener : public Observer::EventListenerBase {
protected:
    void OnEnable() override { Notify(true); }
    void OnDisable() override { Notify(false); }
};

} // namespace QFX
