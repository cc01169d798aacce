#pragma once
// The gift of the colour-the-items game: a tap asks the game to open it; further taps in the next two
// seconds are ignored.

#include "Engine/Input/PointerEvents.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Tween/Handle.h"

class GiftBox : public Engine::Component, public Engine::PointerClickHandler {
public:
    static constexpr float BlockTime = 2;

    bool canClick = true;

    static void Describe(Engine::Fields<GiftBox>&) {}

    void OnPointerClick(Engine::PointerEventData& e) override;

    std::string_view TypeName() const override { return "GiftBox"; }

protected:
    void OnDestroy() override { unblock.Kill(); }

private:
    Engine::Tween::Handle unblock;
};
