#pragma once
// The tray the germs are put on, one slot per germ. It counts the germs dropped on it.

#include "Engine/Core/Object.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Transform.h"

#include <vector>

class Tray : public Engine::Component {
public:
    int count = 0;                                       // germs on the tray
    std::vector<Engine::Ref<Engine::Transform>> movePos; // the slots, in filling order

    static void Describe(Engine::Fields<Tray>& f);

    void OnDropBacteria();
    // The slot the next germ goes to, or null when every slot is taken (or gone).
    Engine::Transform* NextSlot() const;

    std::string_view TypeName() const override { return "Tray"; }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    bool listening = false;
};
