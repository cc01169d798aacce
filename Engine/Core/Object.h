#pragma once
// Base of everything the engine destroys: scene objects and components. Each carries a name, an
// instance id and a life token; Ref<T> reads as empty once the object is destroyed.

#include "Engine/Core/LifeToken.h"

#include <cstdint>
#include <string>

namespace Engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& Name() const { return name; }
    void SetName(std::string n) { name = std::move(n); }
    std::int64_t InstanceId() const { return instanceId; }
    bool IsAlive() const { return life->alive; }
    const LifeTokenPtr& Life() const { return life; }

protected:
    // Marks the object gone for every reference; memory may be freed later.
    void MarkDead() { life->alive = false; }

    std::string name;

private:
    std::int64_t instanceId;
    LifeTokenPtr life;
};

// Non-owning reference: empty when never set, or once its object has been destroyed.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr(object), life(object ? object->Life() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr(o.Get()), life(o.Get() ? o.Get()->Life() : nullptr) {}

    T* Get() const { return IsAlive(life) ? ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }
    void Reset() {
        ptr = nullptr;
        life.reset();
    }

private:
    T* ptr = nullptr;
    LifeTokenPtr life;
};

// True when the pointer is set and the object has not been destroyed (for raw pointers whose memory
// the engine keeps until the end of the frame).
inline bool IsLive(const Object* o) {
    return o && o->IsAlive();
}

} // namespace Engine
