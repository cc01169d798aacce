#pragma once
// Base of the plain single-instance services: `class X : public QFX::Singleton<X>`. The instance is
// made on the first Instance() call and lives for the rest of the run (tests reset it through the
// engine's statics). Main thread only: the first call must come from it.

#include "Engine/Core/Statics.h"

#include <memory>

namespace QFX {

template <class T> class Singleton {
public:
    virtual ~Singleton() = default;

    static T& Instance() {
        if (!instance) {
            RegisterReset();
            instance.reset(new T());
            static_cast<Singleton<T>*>(instance.get())->Initialize();
        }
        return *instance;
    }

    // Does nothing; `X::Instance().Preload()` makes the instance ahead of its first real use.
    virtual void Preload() {}

protected:
    Singleton() = default;
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    // Runs once, right after construction; derived classes set themselves up here.
    virtual void Initialize() {
        if (!initialized)
            initialized = true;
    }

    bool initialized = false;

private:
    static void RegisterReset() {
        static const bool registered = (Engine::Statics::OnReset([] { instance.reset(); }), true);
        (void)registered;
    }

    static inline std::unique_ptr<T> instance;
};

} // namespace QFX
