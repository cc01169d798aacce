#pragma once
// A scene-component singleton that makes itself when the scene has none: Instance() finds it, or
// warns and creates an object named after the class with the component on it.

#include "Engine/Runtime/Runtime.h"
#include "QFXLib/Singleton/SingletonMono.h"

namespace QFX {

template <class T> class SingletonFree : public SingletonMono<T> {
public:
    static T* Instance() {
        using Base = SingletonMono<T>;
        if (T* live = Base::instance.Get())
            return live;
        Base::RegisterReset();
        Base::instance = Engine::Runtime::Current().Scenes().template FindFirstObjectOfType<T>();
        if (!Base::instance) {
            SingletonSupport::LogNotFound(TypeName::Full<T>());
            Engine::GameObject* object = Engine::GameObject::Create(TypeName::Simple<T>());
            // The creation hook registers the component; keep it even if the hook has not run yet.
            T* made = object->template AddComponent<T>();
            if (!Base::instance)
                Base::instance = made;
        }
        return Base::instance.Get();
    }

protected:
    void OnAwake() override {}
};

// As SingletonFree, and its object survives scene loads.
template <class T> class SingletonFreeAlive : public SingletonFree<T> {
protected:
    void OnCreate() override {
        Engine::GameObject::DontDestroyOnLoad(this->gameObject);
        SingletonFree<T>::OnCreate();
    }
};

} // namespace QFX
