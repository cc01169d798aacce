#pragma once
// A scene-component singleton that must be placed in the scene: Instance() finds it, or reports
// that it is missing and returns null.

#include "Engine/Runtime/Runtime.h"
#include "QFXLib/Singleton/SingletonMono.h"

namespace QFX {

template <class T> class SingletonBind : public SingletonMono<T> {
public:
    static T* Instance() {
        using Base = SingletonMono<T>;
        if (T* live = Base::instance.Get())
            return live;
        Base::RegisterReset();
        Base::instance = Engine::Runtime::Current().Scenes().template FindFirstObjectOfType<T>();
        if (!Base::instance)
            SingletonSupport::LogMustBeAdded(TypeName::Full<T>());
        return Base::instance.Get();
    }

protected:
    void OnAwake() override {}
};

// As SingletonBind, and its object survives scene loads.
template <class T> class SingletonBindAlive : public SingletonBind<T> {
protected:
    void OnCreate() override {
        Engine::GameObject::DontDestroyOnLoad(this->gameObject);
        SingletonBind<T>::OnCreate();
    }
};

} // namespace QFX
