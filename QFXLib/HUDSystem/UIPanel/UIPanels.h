#pragma once
// A panel host: finds or creates panels by their class, shows them with one of four stacking modes
// and keeps the stack of panels it has shown, the last shown on top. Panel templates are content
// assets named "<PanelTemplatePath>/<class name>" ("UI/SettingPanel").
//
// A panel that hides itself (Panel::Hide) stays on the stack, so showing it again finds it there and
// only re-activates it.

#include "Engine/Content/Assets.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Statics.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Scene/Transform.h"
#include "Engine/UI/Canvas.h"
#include "QFXLib/HUDSystem/UIPanel/Panel.h"
#include "QFXLib/Singleton/TypeName.h"

#include <any>
#include <string>
#include <typeinfo>
#include <vector>

template <class T> class UIPanels : public Engine::Component {
public:
    enum class ShowType { DissmissCurrent = 0, PauseCurrent = 1, KeepCurrent = 2, Duplicate = 3 };

    // Sorting order of a host made on demand: above every canvas of the scene.
    static constexpr int OverlaySortingOrder = 1000;

    std::string PanelTemplatePath = "UI";
    std::vector<Engine::Ref<Panel>> panels;   // every panel found or created, in the order added
    std::vector<Engine::Ref<Panel>> activing; // shown through the host; back() is the top

    static void Describe(Engine::Fields<UIPanels>& f) {
        f.Field("PanelTemplatePath", &UIPanels::PanelTemplatePath);
    }

    // The host: the live one, else the first active T in the loaded scenes, else a new overlay
    // canvas object named after T.
    static T* Instance() {
        RegisterReset();
        if (instance)
            return instance.Get();
        if (Engine::Runtime::Exists())
            instance = Engine::Runtime::Current().Scenes().template FindFirstObjectOfType<T>(false);
        if (!instance) {
            auto* object = Engine::GameObject::Create(QFX::TypeName::Simple<T>(), nullptr, true);
            T* host = object->template AddComponent<T>();
            instance = host;
            // The engine's canvas is drawn through the main camera and fits the 1920x1080 reference
            // screen itself, and pointer input reaches every canvas; a high sorting order keeps this
            // one above the scene.
            object->template AddComponent<Engine::UI::Canvas>()->sortingOrder = OverlaySortingOrder;
        }
        return instance.Get();
    }

    // Shows the panel of class T1 and returns it; null when it cannot be found or made.
    template <class T1> Panel* Show(std::any data = {}, ShowType showType = ShowType::DissmissCurrent) {
        (void)data; // the panel receives the show type, as panels of this app expect
        Panel* panel = GetPanel<T1>();
        if (!panel)
            return nullptr;
        bool copy = false;
        if (Activing(panel)) {
            if (showType != ShowType::Duplicate) {
                panel->Show(showType, false);
                return panel;
            }
            Engine::GameObject* clone =
                Engine::ObjectLoader::Instantiate(*panel->GetGameObject(), GetTransform());
            T1* cloned = clone ? clone->template GetComponent<T1>() : nullptr;
            if (!cloned) {
                Engine::Log::Error("[Menu] " + QFX::TypeName::Simple<T1>() + " could not be duplicated");
                if (clone)
                    Engine::GameObject::Destroy(clone);
                return nullptr;
            }
            panel = cloned;
            copy = true;
        }
        if (Panel* top = Top()) {
            if (showType == ShowType::PauseCurrent) {
                top->Hide({});
            } else if (showType == ShowType::DissmissCurrent) {
                activing.pop_back();
                top->Hide({});
            }
        }
        // A copy is marked duplicated so that hiding it destroys it instead of leaving a hidden
        // copy behind every time one is shown.
        panel->Show(showType, copy);
        activing.emplace_back(panel);
        return panel;
    }

    // Hides the top panel when it is of class T1, then shows the panel under it.
    template <class T1> void Hide(std::any data = {}) {
        (void)data;
        Panel* top = Top();
        if (!top)
            return;
        if (SimpleNameOf(*top) != QFX::TypeName::Simple<T1>()) {
            Engine::Log::Warning("[Menu] " + QFX::TypeName::Simple<T1>() + " is not in current activing!");
            return;
        }
        activing.pop_back();
        top->Hide({});
        if (Panel* next = Top())
            next->Show({}, false);
    }

    void HideAll() {
        for (auto it = activing.rbegin(); it != activing.rend(); ++it)
            if (Panel* p = it->Get())
                p->Hide({});
        activing.clear();
    }

    // The device back action: closes the top panel when it allows it, then shows the one under it.
    void Back() {
        Panel* top = Top();
        if (!top || !top->PhysicBackEnable())
            return;
        activing.pop_back();
        top->Back();
        if (Panel* next = Top())
            next->Show({}, false);
    }

    bool Activing(const Panel* panel) const {
        if (!Engine::IsLive(panel))
            return false;
        for (const auto& p : activing)
            if (p.Get() == panel)
                return true;
        return false;
    }

protected:
    // Host creation: the first host wins and survives scene loads; a later one is removed at once.
    void OnCreate() override {
        RegisterReset();
        if (!instance)
            instance = static_cast<T*>(this);
        if (instance.Get() != static_cast<T*>(this)) {
            Engine::GameObject::DestroyImmediate(gameObject);
            return;
        }
        Engine::GameObject::DontDestroyOnLoad(gameObject);
    }
    void OnDestroy() override {
        if (instance.Get() == static_cast<T*>(this))
            instance.Reset();
    }

    static void RegisterReset() {
        static const bool registered = (Engine::Statics::OnReset([] { instance.Reset(); }), true);
        (void)registered;
    }

    static inline Engine::Ref<T> instance;

private:
    static std::string SimpleNameOf(const Panel& panel) {
        return QFX::TypeName::SimpleOf(QFX::TypeName::Demangle(typeid(panel)));
    }

    // The top of the stack, dropping panels that were destroyed while on it (a hidden duplicate).
    Panel* Top() {
        while (!activing.empty() && !activing.back())
            activing.pop_back();
        return activing.empty() ? nullptr : activing.back().Get();
    }

    template <class T1> Panel* GetPanel() {
        const std::string& name = QFX::TypeName::Simple<T1>();
        std::erase_if(panels, [](const Engine::Ref<Panel>& p) { return !p; });
        for (const auto& p : panels)
            if (SimpleNameOf(*p) == name)
                return p.Get();
        const std::string path = PanelTemplatePath + "/" + name;
        if (Engine::Assets::FindFile(path, {".json"}).empty()) {
            Engine::Log::Error("[Menu] No panel template found at '" + path + "'");
            return nullptr;
        }
        Engine::GameObject* object = Engine::ObjectLoader::Instantiate(path, GetTransform());
        T1* panel = object ? object->template GetComponent<T1>() : nullptr;
        if (panel) {
            panels.emplace_back(panel);
        } else {
            Engine::Log::Error("[Menu] " + name + " is not assign");
            // Not a panel: do not leave it on screen.
            if (object)
                Engine::GameObject::Destroy(object);
        }
        return panel;
    }
};
