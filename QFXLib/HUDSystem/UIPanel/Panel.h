#pragma once
// Base of every screen and pop-up of the app. A panel host shows it; the panel closes itself with
// Hide, which deactivates it (or destroys it when it is a duplicate made by the host).

#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"

#include <any>

class Panel : public Engine::Component {
public:
    bool tapToHide = true;        // kept for designer data; nothing reads it
    bool physicBackEnable = true; // the device back action may close this panel
    bool duplicated = false;      // a copy made by the host: destroyed, not deactivated, when hidden

    virtual void Show(std::any data, bool duplicated);
    virtual void Hide(std::any data);
    virtual void Back();
    virtual bool PhysicBackEnable() const { return physicBackEnable; }

    static void Describe(Engine::Fields<Panel>& f) {
        f.Field("tapToHide", &Panel::tapToHide);
        f.Field("physicBackEnable", &Panel::physicBackEnable);
    }

protected:
    // Panels override the first-frame hook to wire their buttons.
    void OnStart() override {}
};
