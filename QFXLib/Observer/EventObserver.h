#pragma once
// The registry under both channels of the event hub: for each key, callbacks stored under their
// identity number. Calling order is registration order, except that a place freed by a removal is
// taken by the next new registration for that key, the most recently freed place first.
//
// A dispatch walks the key's callbacks as they were when it started. Changes made meanwhile (from a
// callback or elsewhere) are applied to a fresh copy and take effect from the next dispatch, so the
// running walk never sees a half-changed table and never calls a callback registered during it.
//
// A dispatch costs one call per listener: each slot holds the function to call and what to call it
// with, taken from the callback when it is registered, so the walk goes over a plain array and
// touches no reference count. Tables are walked through a plain pointer; only a change while a walk
// is on a table copies it (and keeps the walked one, with the callbacks it calls, until the walk
// ends). Callers with a fixed set of keys (one per record type) resolve a key to its table once and
// keep it in a SlotCache, so a dispatch hashes nothing until the keys change.

#include "Engine/Core/Callback.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace QFX::Observer {

template <class K, class V, class Hash = std::hash<K>> class EventObserver {
public:
    using Action = Engine::Callback<V>;

    // How a slot's function is called: with the payload, with nothing, or (typed registries) with
    // the record the payload holds, by reference or by value. A free slot calls nothing.
    enum class Kind : std::uint8_t { Free, Payload, Bare, Record, RecordValue };
    using RawCall = void (*)();

    // One listener as a walk sees it: `call(context, ...)` as its kind says.
    struct Slot {
        RawCall call = nullptr;
        void* context = nullptr;
        int hashCode = 0;
        Kind kind = Kind::Free;
    };
    // A listener to store: its slot's part and the callback that `context` lives in.
    struct Entry {
        RawCall call = nullptr;
        void* context = nullptr;
        Kind kind = Kind::Free;
        std::shared_ptr<void> owner;
    };
    template <class... A> static Entry MakeEntry(Engine::Callback<A...> cb, Kind kind) {
        auto owner = std::make_shared<Engine::Callback<A...>>(std::move(cb));
        return {reinterpret_cast<RawCall>(owner->Invoker()), owner->Context(), kind, std::move(owner)};
    }
    // The function a slot of `kind` holds, back as the type it was stored from.
    template <class... A> static auto Function(const Slot& slot) {
        return reinterpret_cast<typename Engine::Callback<A...>::Thunk>(slot.call);
    }

    void RegisterListener(const K& key, Action eventCallback) {
        const int id = eventCallback.Identity().Number();
        AddByHashCode(key, id, std::move(eventCallback));
    }
    // Stored under the identity of the payload-less callback, so the same callback removes it.
    void RegisterListener(const K& key, Engine::Callback<> eventCallback) {
        const int id = eventCallback.Identity().Number();
        AddEntry(key, id, MakeEntry(std::move(eventCallback), Kind::Bare));
    }
    void RemoveListener(const K& key, const Action& eventCallback) {
        RemoveByHashCode(key, eventCallback.Identity().Number());
    }
    void RemoveListener(const K& key, const Engine::Callback<>& eventCallback) {
        RemoveByHashCode(key, eventCallback.Identity().Number());
    }
    void RemoveListener(const K& key) { RemoveByKey(key); }
    void RemoveAllListener() {
        for (auto& entry : observerDictionary)
            Retire(entry.second);
        observerDictionary.clear();
        ++generation;
    }

    void AddByHashCode(const K& key, int hashCode, Action action) {
        AddEntry(key, hashCode, MakeEntry(std::move(action), Kind::Payload));
    }
    void RemoveByHashCode(const K& key, int hashCode) {
        auto it = observerDictionary.find(key);
        if (it == observerDictionary.end())
            return;
        if (it->second->Has(hashCode))
            Writable(it->second).Remove(hashCode);
    }
    void RemoveByKey(const K& key) {
        auto it = observerDictionary.find(key);
        if (it == observerDictionary.end())
            return;
        Retire(it->second);
        observerDictionary.erase(it);
        ++generation;
    }

    void Dispatch(const K& key, V obj) {
        auto it = observerDictionary.find(key);
        if (it != observerDictionary.end())
            Walk(*it->second, obj);
    }

    // Silent debug hook: writes nothing.
    void DebugLog(const std::string& /*msg*/) { logPrefix.clear(); }

    const std::string& LogPrefix() const { return logPrefix; }
    void SetLogPrefix(std::string prefix) { logPrefix = std::move(prefix); }

    // Inspection: whether the key has a table (kept even when empty), and its live entries.
    bool HasKey(const K& key) const { return observerDictionary.count(key) != 0; }
    std::size_t ListenerCount(const K& key) const {
        auto it = observerDictionary.find(key);
        return it == observerDictionary.end() ? 0 : it->second->count;
    }

protected:
    // Calls a Record or RecordValue slot with the record `payload` holds (set by typed registries).
    using RecordCall = void (*)(const Slot& slot, V payload);

    // Stores `entry` under `hashCode`; `recordCall` serves the key's record slots in Dispatch(key, obj).
    void AddEntry(const K& key, int hashCode, Entry entry, RecordCall recordCall = nullptr) {
        auto& table = observerDictionary[key];
        if (!table) {
            table = std::make_shared<Listeners>();
            ++generation;
        }
        Listeners& writable = Writable(table);
        writable.Put(hashCode, std::move(entry));
        if (recordCall)
            writable.recordCall = recordCall;
    }

private:
    // What keeps a slot's context alive, and the chain of freed places.
    struct Keep {
        std::shared_ptr<void> owner;
        int nextFree = -1;
    };

    // The slots of one key, in calling order, with the freed places chained most recent first.
    struct Listeners {
        std::vector<Slot> slots;
        std::vector<Keep> keep; // beside slots, same index
        int freeHead = -1;
        std::size_t count = 0;
        RecordCall recordCall = nullptr;
        int walkers = 0; // dispatches walking this table now

        Listeners() = default;
        Listeners(const Listeners& o)
            : slots(o.slots), keep(o.keep), freeHead(o.freeHead), count(o.count), recordCall(o.recordCall) {}

        int Find(int hashCode) const {
            for (std::size_t i = 0; i < slots.size(); ++i)
                if (slots[i].kind != Kind::Free && slots[i].hashCode == hashCode)
                    return static_cast<int>(i);
            return -1;
        }
        bool Has(int hashCode) const { return Find(hashCode) >= 0; }
        void Put(int hashCode, Entry entry) {
            std::size_t at = slots.size();
            if (int found = Find(hashCode); found >= 0) {
                at = static_cast<std::size_t>(found);
            } else if (freeHead >= 0) {
                at = static_cast<std::size_t>(freeHead);
                freeHead = keep[at].nextFree;
                ++count;
            } else {
                slots.emplace_back();
                keep.emplace_back();
                ++count;
            }
            slots[at] = Slot{entry.call, entry.context, hashCode, entry.kind};
            keep[at] = Keep{std::move(entry.owner), -1};
        }
        void Remove(int hashCode) {
            int at = Find(hashCode);
            if (at < 0)
                return;
            const auto i = static_cast<std::size_t>(at);
            slots[i] = Slot{};
            keep[i] = Keep{nullptr, freeHead};
            freeHead = at;
            --count;
        }
    };

    // A table a running dispatch still walks is copied before it changes; the walk keeps the old one.
    Listeners& Writable(std::shared_ptr<Listeners>& table) {
        if (table->walkers > 0) {
            retired.push_back(table);
            table = std::make_shared<Listeners>(*table);
            ++generation;
        }
        return *table;
    }
    void Retire(const std::shared_ptr<Listeners>& table) {
        if (table->walkers > 0)
            retired.push_back(table);
    }

    struct WalkGuard {
        EventObserver& owner;
        Listeners& table;
        ~WalkGuard() {
            if (--table.walkers == 0 && !owner.retired.empty())
                std::erase_if(owner.retired,
                              [](const std::shared_ptr<Listeners>& t) { return t->walkers == 0; });
        }
    };

protected:
    // A key's table resolved once; valid while the observer's keys stay as they were.
    struct SlotCache {
        std::uint64_t generation = 0;
        Listeners* table = nullptr;
    };

    Listeners* Resolve(SlotCache& cache, const K& key) {
        if (cache.generation != generation) {
            auto it = observerDictionary.find(key);
            cache.table = it == observerDictionary.end() ? nullptr : it->second.get();
            cache.generation = generation;
        }
        return cache.table;
    }

    // Calls `callSlot(slot)` for each slot of the table in order (free ones too: `callSlot` skips
    // them, so a listener costs one test of its kind); changes meanwhile go to a copy.
    template <class CallSlot> void WalkWith(Listeners& table, CallSlot&& callSlot) {
        ++table.walkers;
        WalkGuard guard{*this, table};
        const Slot* slot = table.slots.data();
        const Slot* end = slot + table.slots.size();
        for (; slot != end; ++slot)
            callSlot(*slot);
    }
    void Walk(Listeners& table, V obj) {
        WalkWith(table, [&table, &obj](const Slot& slot) {
            switch (slot.kind) {
            case Kind::Payload:
                Function<V>(slot)(slot.context, obj);
                break;
            case Kind::Bare:
                Function<>(slot)(slot.context);
                break;
            case Kind::Record:
            case Kind::RecordValue:
                table.recordCall(slot, obj);
                break;
            case Kind::Free:
                break;
            }
        });
    }

private:
    std::unordered_map<K, std::shared_ptr<Listeners>, Hash> observerDictionary;
    std::vector<std::shared_ptr<Listeners>> retired; // replaced or removed while being walked
    std::uint64_t generation = 1; // bumped whenever a key's table is added, replaced or removed
    std::string logPrefix;
};

} // namespace QFX::Observer
