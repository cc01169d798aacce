#pragma once
// NOT BUILT YET: the session template of every play mode whose game does not exist yet. It shows a
// "coming soon" card over the school yard; the menu's return button takes the child back. It never
// completes by itself, like the games that run until the child returns.

#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"

class ComingSoonSession : public Engine::Component {
public:
    static void Describe(Engine::Fields<ComingSoonSession>&) {}
    std::string_view TypeName() const override { return "ComingSoonSession"; }

protected:
    void OnStart() override;
    void OnDestroy() override;
};
