/*
 * Binds integer-keyed listeners by keeping key and callback together in one closure, so that a
 * false call through Notify removes the same pair that the true call, made at once by Bind,
 * registered with the event dispatcher.
 */
#include "QFXLib/Observer/EventListenerBase.h"

namespace QFX::Observer {

void EventListenerBase::SetListener(int key, Engine::Callback<> action) {
    Bind([key, action = std::move(action)](bool active) {
        if (active)
            EventDispatcher::Instance().RegisterListener(key, action);
        else
            EventDispatcher::Instance().RemoveListener(key, action);
    });
}

void EventListenerBase::SetListener(int key, Engine::Callback<const std::any&> action) {
    Bind([key, action = std::move(action)](bool active) {
        if (active)
            EventDispatcher::Instance().RegisterListener(key, action);
        else
            EventDispatcher::Instance().RemoveListener(key, action);
    });
}

} // namespace QFX::Observer
