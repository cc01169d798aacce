#pragma once
// The gallery's sound button: each click plays the next named sound operation of the sound manager
// (every one-shot, the water loop, the music and mixing operations) and shows its name.

#include "Engine/Core/Object.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/UI/Text.h"

#include <functional>
#include <string_view>
#include <vector>

class SoundManager;

class SoundGalleryButton : public Engine::Component, public Engine::PointerClickHandler {
public:
    struct Operation {
        std::string_view name;
        std::function<void(SoundManager&)> play;
    };
    // Every operation the sound manager names, in the order the button plays them.
    static const std::vector<Operation>& Operations();

    Engine::Ref<Engine::UI::Text> label;
    int next = 0;

    void PlayNext();
    void OnPointerClick(Engine::PointerEventData& e) override;

    static void Describe(Engine::Fields<SoundGalleryButton>& f);
    std::string_view TypeName() const override { return "SoundGalleryButton"; }
};
