#pragma once
// A scene-component singleton made from a template: Instance() copies the template
// "Templates/<Class>/<Class>" to the scene root and takes its component, or reports the path.

#include "Engine/Runtime/Runtime.h"
#include "QFXLib/Singleton/SingletonMono.h"

#include <string>

namespace QFX {

template <class T> class SingletonResources : public SingletonMono<T> {
public:
    static T* Instance() {
        using Base = SingletonMono<T>;
        if (T* live = Base::instance.Get())
            return live;
        Base::RegisterReset();
        const std::string path = TemplatePath();
        Engine::GameObject* object = SingletonSupport::InstantiateTemplate(path);
        T* found = object ? object->template GetComponent<T>() : nullptr;
        if (!found) {
            // A copy without the component would be left behind on every later call.
            if (object)
                Engine::GameObject::DestroyImmediate(object);
            SingletonSupport::LogWrongPath(TypeName::Simple<T>(), path);
            return nullptr;
        }
        Base::instance = found;
        return found;
    }

protected:
    // The class's own folder inside the templates folder, and the template named after it.
    static std::string TemplatePath() {
        const std::string& name = TypeName::Simple<T>();
        return std::string(SingletonSupport::TemplatesFolder) + "/" + name + "/" + name;
    }

    void OnAwake() override {}
};

// As SingletonResources, and its object survives scene loads.
template <class T> class SingletonResourcesAlive : public SingletonResources<T> {
protected:
    void OnCreate() override {
        Engine::GameObject::DontDestroyOnLoad(this->gameObject);
        SingletonResources<T>::OnCreate();
    }
};

} // namespace QFX
