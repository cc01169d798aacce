#pragma once
// One icon of the cross-promotion row: the game's icon; a tap leaves for its store page through
// the parental gate.

#include "Engine/Content/Assets.h"
#include "Engine/Content/RefCodec.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Scene/Component.h"
#include "Engine/UI/Image.h"
#include "QFXLib/HUDSystem/Button/ButtonBase.h"

#include <memory>
#include <string>

namespace QFX::Ads::CrossPromo {

class ItemIconCrossPromo : public Engine::Component {
public:
    Engine::Ref<Engine::UI::Image> icon;
    Engine::Ref<ButtonBase> btn;
    std::string url;

    static void Describe(Engine::Fields<ItemIconCrossPromo>& f) {
        f.Field("icon", &ItemIconCrossPromo::icon);
        f.Field("btn", &ItemIconCrossPromo::btn);
        f.Field("url", &ItemIconCrossPromo::url);
    }

    void InitializeItem(std::shared_ptr<Engine::Sprite> icon_, const std::string& url_);
    void OnClickIcon();

    std::string_view TypeName() const override { return "ItemIconCrossPromo"; }

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDestroy() override;
};

} // namespace QFX::Ads::CrossPromo
