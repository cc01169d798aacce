#pragma once
// The device back action (Escape on a desktop, the back key on a phone), as a child expects it: it
// closes the panel on top (settings, a shop or reward panel), else leaves a running game for the menu
// as the menu's return button does, and on the home screen or the menu itself it does nothing.

#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"

class BackAction : public Engine::Component {
public:
    static void Describe(Engine::Fields<BackAction>&) {}
    std::string_view TypeName() const override { return "BackAction"; }

    // What one back action does now; true when it did something.
    static bool Perform();

protected:
    void OnUpdate() override;
};
