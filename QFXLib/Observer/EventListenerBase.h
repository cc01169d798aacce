#pragma once
// Ties one event registration to the life of a scene object. The component holds a single binding:
// called with true it registers the callback with the event hub, with false it removes it. Setting
// a new binding replaces the old one without removing the old registration.

#include "Engine/Core/Callback.h"
#include "Engine/Scene/Component.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"

#include <any>
#include <functional>
#include <utility>

namespace QFX::Observer {

class EventListenerBase : public Engine::Component {
public:
    std::function<void(bool)> listener;

    template <EventRecord T> void SetListener(Engine::Callback<const T&> action) {
        Bind([action = std::move(action)](bool active) {
            if (active)
                EventDispatcher::Instance().RegisterListener<T>(action);
            else
                EventDispatcher::Instance().RemoveListener<T>(action);
        });
    }
    template <EventRecord T> void SetListener(Engine::Callback<T> action) {
        Bind([action = std::move(action)](bool active) {
            if (active)
                EventDispatcher::Instance().RegisterListener<T>(action);
            else
                EventDispatcher::Instance().RemoveListener<T>(action);
        });
    }
    template <EventRecord T> void SetListener(Engine::Callback<> action) {
        Bind([action = std::move(action)](bool active) {
            if (active)
                EventDispatcher::Instance().RegisterListener<T>(action);
            else
                EventDispatcher::Instance().RemoveListener<T>(action);
        });
    }
    void SetListener(int key, Engine::Callback<> action);
    void SetListener(int key, Engine::Callback<const std::any&> action);

protected:
    void Notify(bool active) {
        if (listener)
            listener(active);
    }

private:
    // Replaces the binding and registers at once.
    void Bind(std::function<void(bool)> binding) {
        listener = std::move(binding);
        listener(true);
    }
};

} // namespace QFX::Observer
