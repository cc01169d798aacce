#pragma once
// Root of the single-instance scene components: `class X : public QFX::SingletonBind<X>` and its
// siblings. One static instance per X, shared by every base of the family. The first component
// created wins; a later one warns and destroys its whole object at once. Any destroyed member of
// the family clears the instance, so the next Instance() finds or makes it again.

#include "Engine/Core/Object.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/GameObject.h"
#include "QFXLib/Singleton/SingletonSupport.h"
#include "QFXLib/Singleton/TypeName.h"

namespace QFX {

template <class T> class SingletonMono : public Engine::Component {
public:
    // Does nothing; `X::Instance()->PreLoad()` makes the instance ahead of its first real use.
    virtual void PreLoad() {}

protected:
    // Derived classes that override these hooks call the base first.
    void OnCreate() override {
        RegisterReset();
        if (!instance) {
            instance = static_cast<T*>(this);
        } else if (instance.Get() != static_cast<T*>(this)) {
            SingletonSupport::LogInitializedMultipleTimes(TypeName::Full<T>());
            Engine::GameObject::DestroyImmediate(gameObject);
            return;
        }
        OnAwake();
    }
    void OnDestroy() override { instance.Reset(); }

    // The component's own set-up, run once it is the instance.
    virtual void OnAwake() = 0;

    static void RegisterReset() {
        static const bool registered = (SingletonSupport::RegisterReset([] { instance.Reset(); }), true);
        (void)registered;
    }

    static inline Engine::Ref<T> instance;
};

} // namespace QFX
