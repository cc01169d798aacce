#pragma once
// A picture button of the colouring book's menu. A tap opens its picture; taps in the next two
// seconds are ignored, so a double tap opens it once.

#include "Engine/Content/RefCodec.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Tween/Handle.h"
#include "QFXLib/HUDSystem/Button/ButtonBase.h"

class PictureChoose : public Engine::Component {
public:
    static constexpr float BlockTime = 2;

    Engine::Ref<ButtonBase> button;
    int id = 0; // the picture's index in the session's picture list
    bool canClick = true;

    static void Describe(Engine::Fields<PictureChoose>& f) {
        f.Field("button", &PictureChoose::button);
        f.Field("id", &PictureChoose::id);
    }

    void OnClick();

    std::string_view TypeName() const override { return "PictureChoose"; }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    Engine::Tween::Handle unblock;
};
