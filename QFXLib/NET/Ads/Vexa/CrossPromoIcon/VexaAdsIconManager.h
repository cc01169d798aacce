#pragma once
// The cross-promotion row: up to three icons of the house ads once the house-ads channel has a
// complete ad, and until then every one of the designers' default icons with its store link. It
// rebuilds itself when the channel raises UpdateAdsAssets.

#include "Engine/Content/Assets.h"
#include "Engine/Content/RefCodec.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/RectTransform.h"
#include "QFXLib/NET/Ads/Vexa/CrossPromoIcon/ItemIconCrossPromo.h"

#include <memory>
#include <string>
#include <vector>

namespace QFX::Ads {
class VexaAdsManager;
}

namespace QFX::Ads::CrossPromo {

class VexaAdsIconManager : public Engine::Component {
public:
    static constexpr int MaxServerIcons = 3;

    Engine::Ref<ItemIconCrossPromo> itemPre;
    Engine::Ref<Engine::RectTransform> contentIcons;
    std::vector<std::shared_ptr<Engine::Sprite>> defaultIcons;
    std::vector<std::string> defaultLink;
    // Distance between the centres of neighbouring icons, in canvas units; the row is centred.
    float spacing = 200;

    static void Describe(Engine::Fields<VexaAdsIconManager>& f) {
        f.Field("itemPre", &VexaAdsIconManager::itemPre);
        f.Field("contentIcons", &VexaAdsIconManager::contentIcons);
        f.Field("defaultIcons", &VexaAdsIconManager::defaultIcons);
        f.Field("defaultLink", &VexaAdsIconManager::defaultLink);
        f.Field("spacing", &VexaAdsIconManager::spacing);
    }

    void InitListIcons();
    void LoadDefault();
    void Clear();
    const std::vector<Engine::Ref<ItemIconCrossPromo>>& ItemIcons() const { return itemIcons; }

    std::string_view TypeName() const override { return "VexaAdsIconManager"; }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    ItemIconCrossPromo* Create(std::shared_ptr<Engine::Sprite> icon, const std::string& url);
    Engine::Routine IECreateServerIcons();
    void Relayout();

    std::vector<Engine::Ref<ItemIconCrossPromo>> itemIcons;
    Engine::Ref<VexaAdsManager> house;
    Engine::RoutineHandle pending;
};

} // namespace QFX::Ads::CrossPromo
