/*
 * Forwards every call to one of two observers, each built on first use and owned by the
 * dispatcher. Typed calls choose their listeners by the template argument and go straight to the
 * typed observer. Integer calls pass through IntChannel(), which labels the shared integer
 * observer with the key before the operation runs.
 */
#pragma once
// The process-wide event hub. The typed channel carries the records of EventKey, keyed by the
// record's type; the integer channel carries any payload under a number the caller chooses.
//
//   QFX::EventDispatcher::Instance().RegisterListener<EventKey::OnPutItem>(
//       Engine::MakeCallback(this, &Session::OnPutItem));
//   QFX::EventDispatcher::Instance().Dispatch(EventKey::OnPutItem{.idItem = 3});
//
// Main thread only. A listener is never removed for its owner: whoever registers removes.

#include "QFXLib/Observer/IntEventObserver.h"
#include "QFXLib/Observer/ParamsEventObserver.h"
#include "QFXLib/Singleton/Singleton.h"

#include <any>
#include <memory>
#include <string>
#include <utility>

namespace QFX {

class EventDispatcher : public Singleton<EventDispatcher> {
public:
    // The returned reference stays valid as long as the dispatcher lives, since the observer is
    // never replaced once built. Calls made directly on it skip the log prefix that IntChannel()
    // sets.
    Observer::IntEventObserver& IntEventObserver() {
        if (!intEventObserver)
            intEventObserver = std::make_unique<Observer::IntEventObserver>();
        return *intEventObserver;
    }
    Observer::ParamsEventObserver& ParamsEventObserver() {
        if (!paramsEventObserver)
            paramsEventObserver = std::make_unique<Observer::ParamsEventObserver>();
        return *paramsEventObserver;
    }

    // Typed channel.
    template <EventRecord T> void Dispatch(T eventParams) {
        // The record arrives by value, so moving it on leaves an lvalue passed by the caller
        // untouched.
        ParamsEventObserver().Dispatch<T>(std::move(eventParams));
    }
    template <EventRecord T> void Dispatch() { ParamsEventObserver().Dispatch<T>(); }
    // Listeners come in three callback shapes: record by const reference, record by value, or no
    // argument. Removal has the same three overloads, so remove with the shape used to register.
    template <EventRecord T> void RegisterListener(Engine::Callback<const T&> cb) {
        ParamsEventObserver().RegisterListener<T>(std::move(cb));
    }
    template <EventRecord T> void RegisterListener(Engine::Callback<T> cb) {
        ParamsEventObserver().RegisterListener<T>(std::move(cb));
    }
    template <EventRecord T> void RegisterListener(Engine::Callback<> cb) {
        ParamsEventObserver().RegisterListener<T>(std::move(cb));
    }
    // Accepts a callable directly instead of an Engine::Callback, forwarding it so that a
    // temporary can be moved rather than copied.
    template <EventRecord T, Observer::PlainCallable F> void RegisterListener(F&& f) {
        ParamsEventObserver().RegisterListener<T>(std::forward<F>(f));
    }
    template <EventRecord T> void RemoveListener(const Engine::Callback<const T&>& cb) {
        ParamsEventObserver().RemoveListener<T>(cb);
    }
    template <EventRecord T> void RemoveListener(const Engine::Callback<T>& cb) {
        ParamsEventObserver().RemoveListener<T>(cb);
    }
    template <EventRecord T> void RemoveListener(const Engine::Callback<>& cb) {
        ParamsEventObserver().RemoveListener<T>(cb);
    }
    // Passes on just the record type, with no callback to pick out a single listener.
    template <EventRecord T> void RemoveListener() { ParamsEventObserver().RemoveListener<T>(); }

    // Integer channel.
    void Dispatch(int key, const std::any& value = {}) { IntChannel(key).Dispatch(key, value); }
    void RegisterListener(int key, Engine::Callback<const std::any&> cb) {
        IntChannel(key).RegisterListener(key, std::move(cb));
    }
    void RegisterListener(int key, Engine::Callback<> cb) {
        IntChannel(key).RegisterListener(key, std::move(cb));
    }
    void RemoveListener(int key, const Engine::Callback<const std::any&>& cb) {
        IntChannel(key).RemoveListener(key, cb);
    }
    void RemoveListener(int key, const Engine::Callback<>& cb) { IntChannel(key).RemoveListener(key, cb); }
    void RemoveListener(int key) { IntChannel(key).RemoveListener(key); }

    // Empties the typed channel only (integer listeners stay), then hands freed memory back.
    void RemoveAllListener();

private:
    // One observer serves all keys, so the prefix is set again on every call: key 42 sets "42",
    // and a following call with key 7 sets "7".
    Observer::IntEventObserver& IntChannel(int key) {
        Observer::IntEventObserver& channel = IntEventObserver();
        channel.SetLogPrefix(std::to_string(key));
        return channel;
    }

    // Null until the matching accessor is first called; use the accessors rather than these
    // pointers.
    std::unique_ptr<Observer::IntEventObserver> intEventObserver;
    std::unique_ptr<Observer::ParamsEventObserver> paramsEventObserver;
};

} // namespace QFX
