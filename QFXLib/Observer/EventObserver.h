#pragma once
// The registry under both channels of the event hub: for each key, callbacks stored under their
// identity number. Calling order is registration order, except that a place freed by a removal is
// taken by the next new registration for that key, the most recently freed place first.
//
// A dispatch walks the key's callbacks as they were when it started. Changes made meanwhile (from a
// callback or elsewhere) are applied to a fresh copy and take effect from the next dispatch, so the
// running walk never sees a half-changed table and never calls a callback registered during it.
//
// A dispatch costs one call per listener: each slot holds a plain function and the callback it
// calls. Tables are walked through a plain pointer; only a change while a walk is on a table copies
// it (and keeps the walked one until the walk ends). Callers with a fixed set of keys (one per
// record type) resolve a key to its table once and keep it in a SlotCache, so a dispatch hashes
// nothing until the keys change.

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

    // What a slot calls: `call(box, payload)`, with `box` the callback it was made from.
    struct Invoker {
        void (*call)(const void* box, V payload) = nullptr;
        std::shared_ptr<const void> box;
    };
    // An invoker calling `call` with the box holding `cb`.
    template <class C> static Invoker MakeInvoker(C cb, void (*call)(const void*, V)) {
        return {call, std::make_shared<const C>(std::move(cb))};
    }
    template <class C> static void CallWithoutPayload(const void* box, V) { (*static_cast<const C*>(box))(); }
    template <class C> static void CallWithPayload(const void* box, V payload) {
        (*static_cast<const C*>(box))(payload);
    }

    void RegisterListener(const K& key, Action eventCallback) {
        const int id = eventCallback.Identity().Number();
        AddByHashCode(key, id, std::move(eventCallback));
    }
    // Stored under the identity of the payload-less callback, so the same callback removes it.
    void RegisterListener(const K& key, Engine::Callback<> eventCallback) {
        const int id = eventCallback.Identity().Number();
        AddInvoker(key, id, MakeInvoker(std::move(eventCallback), &CallWithoutPayload<Engine::Callback<>>));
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
        AddInvoker(key, hashCode, MakeInvoker(std::move(action), &CallWithPayload<Action>));
    }
    void AddInvoker(const K& key, int hashCode, Invoker invoker) {
        auto& table = observerDictionary[key];
        if (!table) {
            table = std::make_shared<Listeners>();
            ++generation;
        }
        Writable(table).Put(hashCode, std::move(invoker));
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

private:
    struct Slot {
        int hashCode = 0;
        bool used = false;
        int nextFree = -1;
        Invoker invoker;
    };

    // The slots of one key, in calling order, with the freed places chained most recent first.
    struct Listeners {
        std::vector<Slot> slots;
        int freeHead = -1;
        std::size_t count = 0;
        int walkers = 0; // dispatches walking this table now

        Listeners() = default;
        Listeners(const Listeners& o) : slots(o.slots), freeHead(o.freeHead), count(o.count) {}

        int Find(int hashCode) const {
            for (std::size_t i = 0; i < slots.size(); ++i)
                if (slots[i].used && slots[i].hashCode == hashCode)
                    return static_cast<int>(i);
            return -1;
        }
        bool Has(int hashCode) const { return Find(hashCode) >= 0; }
        void Put(int hashCode, Invoker invoker) {
            if (int at = Find(hashCode); at >= 0) {
                slots[static_cast<std::size_t>(at)].invoker = std::move(invoker);
                return;
            }
            std::size_t at = slots.size();
            if (freeHead >= 0) {
                at = static_cast<std::size_t>(freeHead);
                freeHead = slots[at].nextFree;
            } else {
                slots.emplace_back();
            }
            slots[at] = Slot{hashCode, true, -1, std::move(invoker)};
            ++count;
        }
        void Remove(int hashCode) {
            int at = Find(hashCode);
            if (at < 0)
                return;
            Slot& slot = slots[static_cast<std::size_t>(at)];
            slot.invoker = Invoker();
            slot.used = false;
            slot.nextFree = freeHead;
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

    // Calls the table's listeners in order; changes meanwhile go to a copy.
    void Walk(Listeners& table, V obj) {
        ++table.walkers;
        WalkGuard guard{*this, table};
        const Slot* slot = table.slots.data();
        const Slot* end = slot + table.slots.size();
        for (; slot != end; ++slot)
            if (slot->used)
                slot->invoker.call(slot->invoker.box.get(), obj);
    }

private:
    std::unordered_map<K, std::shared_ptr<Listeners>, Hash> observerDictionary;
    std::vector<std::shared_ptr<Listeners>> retired; // replaced or removed while being walked
    std::uint64_t generation = 1; // bumped whenever a key's table is added, replaced or removed
    std::string logPrefix;
};

} // namespace QFX::Observer
