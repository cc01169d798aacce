#pragma once
// A move-only callable that keeps small callables (a lambda capturing a few pointers or values, up to
// Capacity bytes) inside itself, so storing a tween's setter or callbacks costs no heap allocation.
// Larger callables still work and go to the heap once, when stored.

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace Engine::Tween {

template <class Signature, std::size_t Capacity = 48> class InlineFunction;

template <class R, class... Args, std::size_t Capacity> class InlineFunction<R(Args...), Capacity> {
public:
    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}

    template <
        class F, class D = std::decay_t<F>,
        class = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>>>
    InlineFunction(F&& f) {
        Emplace<D>(std::forward<F>(f));
    }

    InlineFunction(InlineFunction&& other) noexcept { MoveFrom(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Reset(); }

    void Reset() {
        if (ops) {
            ops->destroy(buffer);
            ops = nullptr;
        }
    }
    explicit operator bool() const { return ops != nullptr; }

    R operator()(Args... args) const {
        return ops->call(const_cast<unsigned char*>(buffer), std::forward<Args>(args)...);
    }

private:
    struct Ops {
        R (*call)(void*, Args...); // arguments by value: tween callables take pointers and numbers
        void (*move)(void* from, void* to);
        void (*destroy)(void*);
    };

    template <class D>
    static constexpr bool
        FitsInline = sizeof(D) <= Capacity &&
                     alignof(D) <= alignof(void*) && std::is_nothrow_move_constructible_v<D>;

    template <class D>
    static constexpr Ops InlineOps{
        [](void* p, Args... a) -> R { return (*static_cast<D*>(p))(std::forward<Args>(a)...); },
        [](void* from, void* to) {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        },
        [](void* p) { static_cast<D*>(p)->~D(); }};

    template <class D>
    static constexpr Ops HeapOps{
        [](void* p, Args... a) -> R { return (**static_cast<D**>(p))(std::forward<Args>(a)...); },
        [](void* from, void* to) { *static_cast<D**>(to) = *static_cast<D**>(from); },
        [](void* p) { delete *static_cast<D**>(p); }};

    template <class D, class F> void Emplace(F&& f) {
        if constexpr (FitsInline<D>) {
            ::new (static_cast<void*>(buffer)) D(std::forward<F>(f));
            ops = &InlineOps<D>;
        } else {
            *reinterpret_cast<D**>(buffer) = new D(std::forward<F>(f));
            ops = &HeapOps<D>;
        }
    }

    void MoveFrom(InlineFunction& other) {
        if (other.ops) {
            other.ops->move(other.buffer, buffer);
            ops = other.ops;
            other.ops = nullptr;
        }
    }

    // Pointer alignment is all tween callables need (captured pointers, numbers); it keeps the
    // function small enough for the tween fast path's record.
    alignas(void*) unsigned char buffer[Capacity];
    const Ops* ops = nullptr;
};

} // namespace Engine::Tween
