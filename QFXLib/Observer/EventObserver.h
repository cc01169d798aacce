#pragma once
// The registry under both channels of the event hub: for each key, callbacks stored under their
// identity number. Calling order is registration order, except that a place freed by a removal is
// taken by the next new registration for that key, the most recently freed place first.
//
// A dispatch walks the key's callbacks as they were when it started. Changes made meanwhile (from a
// callback or elsewhere) are applied to a fresh copy and take effect from the next dispatch, so the
// running walk never sees a half-changed table and never calls a callback registered during it.

#include "Engine/Core/Callback.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace QFX::Observer {

template <class K, class V, class Hash = std::hash<K>> class EventObserver {
public:
    using Action = Engine::Callback<V>;

    void RegisterListener(const K& key, Action eventCallback) {
        const int id = eventCallback.Identity().Number();
        AddByHashCode(key, id, std::move(eventCallback));
    }
    // Stored under the identity of the payload-less callback, so the same callback removes it.
    void RegisterListener(const K& key, Engine::Callback<> eventCallback) {
        const int id = eventCallback.Identity().Number();
        AddByHashCode(key, id, Action([cb = std::move(eventCallback)](V) { cb(); }));
    }
    void RemoveListener(const K& key, const Action& eventCallback) {
        RemoveByHashCode(key, eventCallback.Identity().Number());
    }
    void RemoveListener(const K& key, const Engine::Callback<>& eventCallback) {
        RemoveByHashCode(key, eventCallback.Identity().Number());
    }
    void RemoveListener(const K& key) { RemoveByKey(key); }
    void RemoveAllListener() { observerDictionary.clear(); }

    void AddByHashCode(const K& key, int hashCode, Action action) {
        auto& table = observerDictionary[key];
        if (!table)
            table = std::make_shared<Listeners>();
        Writable(table).Put(hashCode, std::move(action));
    }
    void RemoveByHashCode(const K& key, int hashCode) {
        auto it = observerDictionary.find(key);
        if (it == observerDictionary.end())
            return;
        if (it->second->Has(hashCode))
            Writable(it->second).Remove(hashCode);
    }
    void RemoveByKey(const K& key) { observerDictionary.erase(key); }

    void Dispatch(const K& key, V obj) {
        auto it = observerDictionary.find(key);
        if (it == observerDictionary.end())
            return;
        // Holding the table keeps the walk on it even if the key is removed or the registry cleared.
        const std::shared_ptr<const Listeners> table = it->second;
        for (const Slot& slot : table->slots)
            if (slot.used)
                slot.action(obj);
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
        Action action;
        bool used = false;
        int nextFree = -1;
    };

    // The slots of one key, in calling order, with the freed places chained most recent first.
    struct Listeners {
        std::vector<Slot> slots;
        int freeHead = -1;
        std::size_t count = 0;

        int Find(int hashCode) const {
            for (std::size_t i = 0; i < slots.size(); ++i)
                if (slots[i].used && slots[i].hashCode == hashCode)
                    return static_cast<int>(i);
            return -1;
        }
        bool Has(int hashCode) const { return Find(hashCode) >= 0; }
        void Put(int hashCode, Action action) {
            if (int at = Find(hashCode); at >= 0) {
                slots[static_cast<std::size_t>(at)].action = std::move(action);
                return;
            }
            std::size_t at = slots.size();
            if (freeHead >= 0) {
                at = static_cast<std::size_t>(freeHead);
                freeHead = slots[at].nextFree;
            } else {
                slots.emplace_back();
            }
            slots[at] = Slot{hashCode, std::move(action), true, -1};
            ++count;
        }
        void Remove(int hashCode) {
            int at = Find(hashCode);
            if (at < 0)
                return;
            Slot& slot = slots[static_cast<std::size_t>(at)];
            slot.action = Action();
            slot.used = false;
            slot.nextFree = freeHead;
            freeHead = at;
            --count;
        }
    };

    // A table a running dispatch still walks is copied before it changes.
    static Listeners& Writable(std::shared_ptr<Listeners>& table) {
        if (table.use_count() > 1)
            table = std::make_shared<Listeners>(*table);
        return *table;
    }

    std::unordered_map<K, std::shared_ptr<Listeners>, Hash> observerDictionary;
    std::string logPrefix;
};

} // namespace QFX::Observer
