#pragma once
// Callbacks that carry an identity: the object they are bound to plus the function they call. Two
// callbacks built from the same member function of the same object compare equal, so a registration
// can be found again and removed with a freshly built callback.
//
// A call is one indirect call: `invoke(context, args...)`. A member callback of a plain (non-virtual)
// member function calls that function directly with the object as `context`; any other callable is
// kept inline in the callback (or on the heap when it is large) and called through a small trampoline
// with its own address as `context` (a virtual member then adds the call through its member pointer). Holders
// that call a callback many times (a table of listeners) may keep the pair from Invoker() and Context(),
// valid while the callback lives where it is.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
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

template <class F> struct IsStdFunction : std::false_type {};
template <class S> struct IsStdFunction<std::function<S>> : std::true_type {};

// Values that may stand for "nothing to call": null pointers and empty std::function objects.
template <class F> bool IsNull(const F& f) {
    if constexpr (std::is_pointer_v<F> || std::is_member_pointer_v<F> || IsStdFunction<F>::value)
        return !f;
    else
        return false;
}

// The function a member pointer calls on `object`, as a plain function taking the object first, when
// that is known without the object: a non-virtual member needing no adjustment of the object pointer.
// GCC documents this conversion ("bound member functions"); it reads the member pointer's two words
// as the Itanium C++ ABI lays them out: {function address, adjustment}, the adjustment word zero
// for a non-virtual member reached without a pointer adjustment, the address odd for a virtual one
// (on ARM the virtual flag sits in the adjustment word instead, so a zero word rules it out too).
// Anything else, and other compilers, get nullptr and call through the member pointer.
template <class T, class... Args>
auto DirectMember(T* object, void (T::*method)(Args...)) -> void (*)(void*, Args...) {
#if defined(__GNUC__) && !defined(__clang__)
    if constexpr (sizeof(method) == 2 * sizeof(std::uintptr_t)) {
        std::uintptr_t words[2];
        std::memcpy(words, &method, sizeof(words));
        if (object == nullptr || method == nullptr || words[1] != 0 || (words[0] & 1u) != 0)
            return nullptr;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
#pragma GCC diagnostic ignored "-Wpedantic"
        auto direct = reinterpret_cast<void (*)(T*, Args...)>(object->*method);
#pragma GCC diagnostic pop
        // Called with the object as a void*: the same register and value as the T* it takes.
        return reinterpret_cast<void (*)(void*, Args...)>(direct);
    }
#endif
    (void)object;
    (void)method;
    return nullptr;
}
} // namespace Detail

template <class... Args> class Callback {
public:
    // What a call goes through: the function and the context it is called with.
    using Thunk = void (*)(void* context, Args... args);

    // Room for a member pointer plus its object, or a lambda holding a shared pointer and two words.
    static constexpr std::size_t BufferSize = 4 * sizeof(void*);
    // Whether a callable of type F is kept inside the callback (no heap allocation).
    template <class F>
    static constexpr bool StoresInline =
        sizeof(std::decay_t<F>) <= BufferSize &&
        alignof(std::decay_t<F>) <= alignof(void*) && std::is_nothrow_move_constructible_v<std::decay_t<F>>;

    Callback() = default;

    // A free function: its address is the identity.
    Callback(void (*fn)(Args...)) {
        id.function = Detail::FunctionBytes(fn);
        Store(fn);
    }

    // Any callable without a bound object: unique per construction, equal only to its own copies.
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Callback> &&
                                                std::is_invocable_v<F&, Args...> &&
                                                !std::is_convertible_v<F, void (*)(Args...)>>>
    Callback(F&& f) {
        id.unique = Detail::NextCallbackNumber();
        Store(std::forward<F>(f));
    }

    // A callable bound to an object, identified by that object and a key: any function or member
    // pointer (or other trivially copyable value of at most 16 bytes) that stands for what it calls.
    template <class Key, class F> static Callback Bound(const void* target, Key key, F&& f) {
        Callback c;
        c.Store(std::forward<F>(f));
        c.id.target = target;
        c.id.function = Detail::FunctionBytes(key);
        return c;
    }

    // A function called with `context` as it is, identified by `target` and `key` like Bound.
    template <class Key> static Callback Direct(const void* target, Key key, Thunk function, void* context) {
        Callback c;
        c.invoke = function;
        c.context = context;
        c.id.target = target;
        c.id.function = Detail::FunctionBytes(key);
        return c;
    }

    Callback(const Callback& o) : invoke(o.invoke), context(o.context), ops(o.ops), id(o.id) {
        if (ops)
            context = ops->copy(o.context, buffer);
        else if (o.context == o.buffer)
            CopyTrivial(o);
    }
    Callback(Callback&& o) noexcept : invoke(o.invoke), context(o.context), ops(o.ops), id(o.id) {
        TakeStorage(o);
    }
    Callback& operator=(const Callback& o) {
        if (this != &o) {
            Callback copy(o);
            *this = std::move(copy);
        }
        return *this;
    }
    Callback& operator=(Callback&& o) noexcept {
        if (this != &o) {
            Reset();
            invoke = o.invoke;
            context = o.context;
            ops = o.ops;
            id = o.id;
            TakeStorage(o);
        }
        return *this;
    }
    ~Callback() { Reset(); }

    explicit operator bool() const { return invoke != nullptr; }
    void operator()(Args... args) const {
        if (invoke)
            invoke(context, std::forward<Args>(args)...);
    }
    // The pair a call goes through; an empty callback gives a function that does nothing.
    Thunk Invoker() const { return invoke ? invoke : &Nothing; }
    void* Context() const { return context; }

    const CallbackIdentity& Identity() const { return id; }
    bool operator==(const Callback& o) const { return id == o.id; }

private:
    // How a stored callable that is not trivially copyable is copied, moved and destroyed.
    struct Ops {
        void* (*copy)(const void* from, void* buffer); // returns the new context
        void* (*move)(void* from, void* buffer);       // leaves `from` to be destroyed
        void (*destroy)(void* context);
    };

    template <class F> static void Call(void* stored, Args... args) {
        std::invoke(*static_cast<F*>(stored), std::forward<Args>(args)...);
    }
    static void Nothing(void*, Args...) {}

    template <class F>
    static constexpr Ops InlineOps{
        [](const void* from, void* buf) -> void* { return ::new (buf) F(*static_cast<const F*>(from)); },
        [](void* from, void* buf) -> void* { return ::new (buf) F(std::move(*static_cast<F*>(from))); },
        [](void* stored) { static_cast<F*>(stored)->~F(); },
    };
    template <class F>
    static constexpr Ops HeapOps{
        [](const void* from, void*) -> void* { return new F(*static_cast<const F*>(from)); },
        [](void* from, void*) -> void* { return from; }, // the heap object changes hands
        [](void* stored) { delete static_cast<F*>(stored); },
    };

    template <class F> void Store(F&& f) {
        using D = std::decay_t<F>;
        if (Detail::IsNull<D>(f))
            return;
        if constexpr (StoresInline<D>) {
            context = ::new (static_cast<void*>(buffer)) D(std::forward<F>(f));
            if constexpr (!std::is_trivially_copyable_v<D>)
                ops = &InlineOps<D>;
        } else {
            context = new D(std::forward<F>(f));
            ops = &HeapOps<D>;
        }
        invoke = &Call<D>;
    }

    void CopyTrivial(const Callback& o) {
        std::memcpy(buffer, o.buffer, BufferSize);
        context = buffer;
    }
    // Moves `o`'s stored callable here (context already copied) and leaves `o` empty.
    void TakeStorage(Callback& o) noexcept {
        if (ops) {
            const bool inlineStored = o.context == o.buffer;
            context = ops->move(o.context, buffer);
            if (inlineStored)
                ops->destroy(o.context);
        } else if (o.context == o.buffer) {
            CopyTrivial(o);
        }
        o.invoke = nullptr;
        o.context = nullptr;
        o.ops = nullptr;
    }
    void Reset() {
        if (ops)
            ops->destroy(context);
        invoke = nullptr;
        context = nullptr;
        ops = nullptr;
    }

    Thunk invoke = nullptr;
    void* context = nullptr;
    const Ops* ops = nullptr; // null when the callable is trivially copyable or not kept here
    alignas(void*) unsigned char buffer[BufferSize]{};
    CallbackIdentity id;
};

// Builds a callback from a member function of an object: equal identities for the same pair.
template <class T, class R, class... Args>
Callback<Args...> MakeCallback(T* object, R (T::*method)(Args...)) {
    if constexpr (std::is_void_v<R>) {
        if (auto direct = Detail::DirectMember(object, method))
            return Callback<Args...>::Direct(object, method, direct, object);
    }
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
