#pragma once
// The native cross-promotion slot: the banner of the first house ad once the house-ads channel has a
// complete ad (until then the image its screen gives it); a tap leaves for the store page through
// the parental gate and is reported to the house-ads server.

#include "Engine/Content/Assets.h"
#include "Engine/Content/RefCodec.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/Component.h"
#include "Engine/UI/Image.h"
#include "QFXLib/HUDSystem/Button/ButtonBase.h"

#include <string>

namespace QFX::Ads {
class VexaAdsManager;
}

namespace QFX::Ads::CrossPromo {

class NativeCrossPromo : public Engine::Component {
public:
    Engine::Ref<Engine::UI::Image> icon;
    Engine::Ref<ButtonBase> btn;
    std::string url;

    static void Describe(Engine::Fields<NativeCrossPromo>& f) {
        f.Field("icon", &NativeCrossPromo::icon);
        f.Field("btn", &NativeCrossPromo::btn);
        f.Field("url", &NativeCrossPromo::url);
    }

    void InitNativeAds();
    void OnClickIcon();

    std::string_view TypeName() const override { return "NativeCrossPromo"; }

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    Engine::Ref<VexaAdsManager> house;
};

} // namespace QFX::Ads::CrossPromo
