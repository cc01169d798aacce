#pragma once
// Callbacks that carry an identity: the object they are bound to plus the function they call. Two
// callbacks built from the same member function of the same object compare equal, so a registration
// can be found again and removed with a freshly built callback.

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

struct CallbackIdentity {
    const void* target = nullptr;
    std::array<unsigned char, 16> function{};
    std::uint64_t unique = 0; // lambdas without a target get a fresh number per construction

    bool operator==(const CallbackIdentity&) const = default;
    bool Empty() const {
        return target == nullptr && unique == 0 && function == std::array<unsigned char, 16>{};
    }
    std::size_t Hash() const {
        std::size_t h = std::hash<const void*>{}(target) ^ (unique * 0x9E3779B97F4A7C15ull);
        for (unsigned char b : function)
            h = h * 131 + b;
        return h;
    }
    // The 32-bit identity number the observers key their tables by.
    int Number() const {
        std::size_t h = Hash();
        return static_cast<int>(static_cast<std::uint32_t>(h ^ (h >> 32)));
    }
};

namespace Detail {
std::uint64_t NextCallbackNumber();

template <class F> std::array<unsigned char, 16> FunctionBytes(F f) {
    static_assert(sizeof(F) <= 16, "member or function pointer larger than expected");
    std::array<unsigned char, 16> bytes{};
    std::memcpy(bytes.data(), &f, sizeof(F));
    return bytes;
}
} // namespace Detail

template <class... Args> class Callback {
public:
    Callback() = default;

    // A free function: its address is the identity.
    Callback(void (*fn)(Args...)) : call(fn) { id.function = Detail::FunctionBytes(fn); }

    // Any callable without a bound object: unique per construction, equal only to its own copies.
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Callback> &&
                                                std::is_invocable_v<F&, Args...> &&
                                                !std::is_convertible_v<F, void (*)(Args...)>>>
    Callback(F&& f) : call(std::forward<F>(f)) {
        id.unique = Detail::NextCallbackNumber();
    }

    // A callable bound to an object, identified by that object and a key: any function or member
    // pointer (or other trivially copyable value of at most 16 bytes) that stands for what it calls.
    template <class Key, class F> static Callback Bound(const void* target, Key key, F&& f) {
        Callback c;
        c.call = std::forward<F>(f);
        c.id.target = target;
        c.id.function = Detail::FunctionBytes(key);
        return c;
    }

    explicit operator bool() const { return static_cast<bool>(call); }
    void operator()(Args... args) const {
        if (call)
            call(args...);
    }
    const CallbackIdentity& Identity() const { return id; }
    bool operator==(const Callback& o) const { return id == o.id; }

private:
    std::function<void(Args...)> call;
    CallbackIdentity id;
};

// Builds a callback from a member function of an object: equal identities for the same pair.
template <class T, class R, class... Args>
Callback<Args...> MakeCallback(T* object, R (T::*method)(Args...)) {
    return Callback<Args...>::Bound(object, method, [object, method](Args... a) { (object->*method)(a...); });
}

// Multicast callback: combine with += and remove with -= by identity; invoking calls each in order.
template <class... Args> class Event {
public:
    Event& operator+=(Callback<Args...> cb) {
        for (auto& existing : callbacks)
            if (existing == cb)
                return *this;
        callbacks.push_back(std::move(cb));
        return *this;
    }
    Event& operator-=(const Callback<Args...>& cb) {
        for (auto it = callbacks.begin(); it != callbacks.end(); ++it)
            if (*it == cb) {
                callbacks.erase(it);
                break;
            }
        return *this;
    }
    bool Empty() const { return callbacks.empty(); }
    std::size_t Count() const { return callbacks.size(); }
    void Clear() { callbacks.clear(); }
    // Calls a snapshot, so callbacks may add or remove themselves while it runs.
    void Invoke(Args... args) const {
        auto snapshot = callbacks;
        for (auto& cb : snapshot)
            cb(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    std::vector<Callback<Args...>> callbacks;
};

} // namespace Engine
