#pragma once
// Event operations on behalf of a scene component. RegisterListener ties the registration to the
// component's object: while it is active (untilDisable true) or until it is destroyed (false). An
// object holds one binding of each kind; a second call of the same kind takes over the listener
// component and leaves the first registration in place for good.

#include "Engine/Scene/Component.h"
#include "Engine/Scene/GameObject.h"
#include "QFXLib/EventDispatcher/EvenDisableListener.h"
#include "QFXLib/EventDispatcher/EventDestroyListener.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"

#include <any>
#include <utility>

namespace QFX {

struct EventDispatcherExtension {
    static void RegisterListener(Engine::Component& component, int key,
                                 Engine::Callback<const std::any&> action, bool untilDisable) {
        ListenerOf(component, untilDisable).SetListener(key, std::move(action));
    }
    static void RegisterListener(Engine::Component& component, int key, Engine::Callback<> action,
                                 bool untilDisable) {
        ListenerOf(component, untilDisable).SetListener(key, std::move(action));
    }
    template <EventRecord T>
    static void RegisterListener(Engine::Component& component, Engine::Callback<const T&> action,
                                 bool untilDisable) {
        ListenerOf(component, untilDisable).SetListener<T>(std::move(action));
    }
    template <EventRecord T>
    static void RegisterListener(Engine::Component& component, Engine::Callback<T> action,
                                 bool untilDisable) {
        ListenerOf(component, untilDisable).SetListener<T>(std::move(action));
    }
    template <EventRecord T>
    static void RegisterListener(Engine::Component& component, Engine::Callback<> action, bool untilDisable) {
        ListenerOf(component, untilDisable).SetListener<T>(std::move(action));
    }

    template <EventRecord T> static void Dispatch(Engine::Component& /*component*/) {
        EventDispatcher::Instance().Dispatch<T>();
    }
    template <EventRecord T> static void Dispatch(Engine::Component& /*component*/, T para) {
        EventDispatcher::Instance().Dispatch<T>(std::move(para));
    }
    static void Dispatch(Engine::Component& /*component*/, int key, const std::any& param = {}) {
        EventDispatcher::Instance().Dispatch(key, param);
    }

    template <class C> static C& GetOrAddComponent(Engine::Component& component) {
        return *component.GetGameObject()->GetOrAddComponent<C>();
    }
    // Gets or adds the listener component C and binds it to the key or record type.
    template <class C, class A> static C& GetOrAddComponent(Engine::Component& component, int key, A action) {
        C& listener = GetOrAddComponent<C>(component);
        listener.SetListener(key, std::move(action));
        return listener;
    }
    template <class C, EventRecord T, class A>
    static C& GetOrAddComponent(Engine::Component& component, A action) {
        C& listener = GetOrAddComponent<C>(component);
        listener.template SetListener<T>(std::move(action));
        return listener;
    }

private:
    static Observer::EventListenerBase& ListenerOf(Engine::Component& component, bool untilDisable) {
        if (untilDisable)
            return GetOrAddComponent<EvenDisableListener>(component);
        return GetOrAddComponent<EventDestroyListener>(component);
    }
};

} // namespace QFX
