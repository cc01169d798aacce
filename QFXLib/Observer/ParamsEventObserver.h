#pragma once
// Registry of the typed channel: the key is the record's type, the payload the record itself. A
// dispatch of a type hands each listener its record as the listener takes it, with one call.
//
// A handler may take the record by value or by const reference, or nothing at all. Dispatching a
// type without a record serves the payload-less listeners; a listener that needs the record cannot
// be served, and the dispatch stops there with MissingPayloadError (a fault in the sender).

#include "QFXLib/Interface/IEventParams.h"
#include "QFXLib/Observer/EventObserver.h"
#include "QFXLib/Singleton/TypeName.h"

#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace QFX::Observer {

class MissingPayloadError : public std::logic_error {
public:
    explicit MissingPayloadError(const std::string& typeName)
        : std::logic_error("[EventDispatcher] " + typeName +
                           " was dispatched without a record to a listener that needs one") {}
};

namespace Detail {
template <class F> struct IsCallback : std::false_type {};
template <class... A> struct IsCallback<Engine::Callback<A...>> : std::true_type {};

std::size_t NextTypeSlot();
// A small number per record type, fixed for the run: the type's place in every observer's cache.
template <class T> std::size_t TypeSlot() {
    static const std::size_t slot = NextTypeSlot();
    return slot;
}
} // namespace Detail

template <class F>
concept PlainCallable = !Detail::IsCallback<std::decay_t<F>>::value;

class ParamsEventObserver : public EventObserver<std::type_index, const IEventParams*> {
    using Base = EventObserver<std::type_index, const IEventParams*>;
    using Kind = Base::Kind;
    using Slot = Base::Slot;

public:
    using Base::Dispatch;
    using Base::RegisterListener;
    using Base::RemoveListener;

    template <EventRecord T> void RegisterListener(Engine::Callback<const T&> eventCallback) {
        SetLogPrefix(TypeName::Full<T>());
        const int id = eventCallback.Identity().Number();
        AddEntry(typeid(T), id, MakeEntry(std::move(eventCallback), Kind::Record), &CallHeld<T>);
    }
    template <EventRecord T> void RegisterListener(Engine::Callback<T> eventCallback) {
        SetLogPrefix(TypeName::Full<T>());
        const int id = eventCallback.Identity().Number();
        AddEntry(typeid(T), id, MakeEntry(std::move(eventCallback), Kind::RecordValue), &CallHeld<T>);
    }
    template <EventRecord T> void RegisterListener(Engine::Callback<> eventCallback) {
        SetLogPrefix(TypeName::Full<T>());
        Base::RegisterListener(typeid(T), std::move(eventCallback));
    }
    // Lambdas and other plain callables (each one its own identity: keep the Callback to remove it).
    template <EventRecord T, PlainCallable F>
    requires std::is_invocable_v<F&, const T&>
    void RegisterListener(F&& f) { RegisterListener<T>(Engine::Callback<const T&>(std::forward<F>(f))); }
    template <EventRecord T, PlainCallable F>
    requires(std::is_invocable_v<F&> && !std::is_invocable_v<F&, const T&>) void RegisterListener(F&& f) {
        RegisterListener<T>(Engine::Callback<>(std::forward<F>(f)));
    }

    template <EventRecord T> void RemoveListener(const Engine::Callback<const T&>& eventCallback) {
        RemoveByHashCode(typeid(T), eventCallback.Identity().Number());
    }
    template <EventRecord T> void RemoveListener(const Engine::Callback<T>& eventCallback) {
        RemoveByHashCode(typeid(T), eventCallback.Identity().Number());
    }
    template <EventRecord T> void RemoveListener(const Engine::Callback<>& eventCallback) {
        RemoveByHashCode(typeid(T), eventCallback.Identity().Number());
    }
    // Removes the type with all its listeners.
    template <EventRecord T> void RemoveListener() { RemoveByKey(typeid(T)); }

    // Every listener gets the record of this call (a copy of the sender's).
    template <EventRecord T> void Dispatch(T param) {
        if (auto* table = Resolve(CacheOf<T>(), typeid(T)))
            WalkWith(*table, [&param](const Slot& slot) { CallSlot<T, true>(slot, &param); });
    }
    template <EventRecord T> void Dispatch() {
        if (auto* table = Resolve(CacheOf<T>(), typeid(T)))
            WalkWith(*table, [](const Slot& slot) { CallSlot<T, false>(slot, nullptr); });
    }

    template <EventRecord T> std::size_t ListenerCount() const { return Base::ListenerCount(typeid(T)); }

private:
    // One listener of record type T, with the record or (a dispatch without one) null.
    template <class T, bool WithRecord> static void CallSlot(const Slot& slot, const T* record) {
        if (slot.kind == Kind::Record) [[likely]] {
            if constexpr (!WithRecord)
                throw MissingPayloadError(TypeName::Full<T>());
            else
                Function<const T&>(slot)(slot.context, *record);
        } else if (slot.kind == Kind::RecordValue) {
            if constexpr (!WithRecord)
                throw MissingPayloadError(TypeName::Full<T>());
            else
                Function<T>(slot)(slot.context, *record);
        } else if (slot.kind == Kind::Bare) {
            Function<>(slot)(slot.context);
        } else if (slot.kind == Kind::Payload) {
            Function<const IEventParams*>(slot)(slot.context, record);
        }
    }
    // The same, from the type-erased Dispatch(key, payload).
    template <class T> static void CallHeld(const Slot& slot, const IEventParams* held) {
        if (held)
            CallSlot<T, true>(slot, static_cast<const T*>(held));
        else
            CallSlot<T, false>(slot, nullptr);
    }

    template <class T> SlotCache& CacheOf() {
        const std::size_t slot = Detail::TypeSlot<T>();
        if (slot >= caches.size())
            caches.resize(slot + 1);
        return caches[slot];
    }

    std::vector<SlotCache> caches; // by Detail::TypeSlot
};

} // namespace QFX::Observer
