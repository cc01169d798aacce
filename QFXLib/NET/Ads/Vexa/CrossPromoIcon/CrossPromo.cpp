/*
 * Fills the cross-promotion places with house ads and sends taps on them to the store page. The
 * row and the native slot both look up the house-ads manager, subscribe to its UpdateAdsAssets and
 * read its ad list again when it is raised. The row creates its icons from a prefab and falls back
 * to default icons while no ad is ready; the slot just keeps the image it has. Handlers added in
 * OnStart are taken off in OnDestroy with the same object and method pair.
 */
#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Scene/GameObject.h"
#include "Platform/Ads/ParentalGate.h"
#include "QFXLib/Admob/AdsManager.h"
#include "QFXLib/NET/Ads/Vexa/ConstValue.h"
#include "QFXLib/NET/Ads/Vexa/CrossPromoIcon/ItemIconCrossPromo.h"
#include "QFXLib/NET/Ads/Vexa/CrossPromoIcon/NativeCrossPromo.h"
#include "QFXLib/NET/Ads/Vexa/CrossPromoIcon/VexaAdsIconManager.h"
#include "QFXLib/NET/Ads/Vexa/VexaAdsManager.h"
#include "QFXLib/NET/Ads/Vexa/VexaAdsNetworking.h"
#include "QFXLib/NET/AnalyticsLib/GA/GAManager.h"

ENGINE_COMPONENT(QFX::Ads::CrossPromo::ItemIconCrossPromo, "ItemIconCrossPromo");
ENGINE_COMPONENT(QFX::Ads::CrossPromo::VexaAdsIconManager, "VexaAdsIconManager");
ENGINE_COMPONENT(QFX::Ads::CrossPromo::NativeCrossPromo, "NativeCrossPromo");

namespace QFX::Ads::CrossPromo {

namespace {
// Null when there is no AdsManager instance, so callers test the result before using it.
VexaAdsManager* House() {
    auto* front = AdsManager::Instance();
    return front ? front->VexaAdsControl() : nullptr;
}
} // namespace

// ---- one icon ----

void ItemIconCrossPromo::InitializeItem(std::shared_ptr<Engine::Sprite> icon_, const std::string& url_) {
    if (icon)
        icon->sprite = std::move(icon_);
    url = url_;
}

void ItemIconCrossPromo::OnStart() {
    if (btn)
        btn->onClick += Engine::MakeCallback(this, &ItemIconCrossPromo::OnClickIcon);
}

// Reported by the icon itself, so default icons count as shown just as server ones do.
void ItemIconCrossPromo::OnEnable() {
    if (auto* ga = QFX::Analytics::GAManager::Instance())
        ga->TrackShowIcons();
}

void ItemIconCrossPromo::OnDestroy() {
    if (btn)
        btn->onClick -= Engine::MakeCallback(this, &ItemIconCrossPromo::OnClickIcon);
}

void ItemIconCrossPromo::OnClickIcon() {
    Platform::Ads::ParentalGate::LeaveApp(url, "cross-promotion icon");
    if (auto* ga = QFX::Analytics::GAManager::Instance())
        ga->TrackClickIcons();
}

// ---- the row ----

void VexaAdsIconManager::OnStart() {
    // Subscribing comes before the first build: the row shows what is ready now, and a later
    // update rebuilds it.
    house = House();
    if (house)
        house->UpdateAdsAssets() += Engine::MakeCallback(this, &VexaAdsIconManager::InitListIcons);
    InitListIcons();
}

void VexaAdsIconManager::OnDestroy() {
    if (house)
        house->UpdateAdsAssets() -= Engine::MakeCallback(this, &VexaAdsIconManager::InitListIcons);
}

// Needs both the prefab and the parent, otherwise nothing is made. A new icon must enter
// itemIcons, because Clear and Relayout reach icons only through that list; its size before the
// insert also numbers the name, so the first is Icon_0.
ItemIconCrossPromo* VexaAdsIconManager::Create(std::shared_ptr<Engine::Sprite> icon, const std::string& url) {
    if (!itemPre || !contentIcons)
        return nullptr;
    Engine::GameObject* object =
        Engine::ObjectLoader::Instantiate(*itemPre->GetGameObject(), contentIcons.Get());
    auto* item = object ? object->GetComponent<ItemIconCrossPromo>() : nullptr;
    if (!item)
        return nullptr;
    // Each icon its own name, so a path names one of them.
    object->SetName("Icon_" + std::to_string(itemIcons.size()));
    object->SetActive(true);
    item->InitializeItem(std::move(icon), url);
    itemIcons.emplace_back(item);
    return item;
}

// Clearing first lets both branches start from an empty row. Default icons appear at once, while
// server icons follow after the routine's short wait.
void VexaAdsIconManager::InitListIcons() {
    Clear();
    if (!house || !house->IsAdsAssetsAble()) {
        LoadDefault();
        return;
    }
    // A routine still waiting would add its icons after this Clear. Without the stop, two updates
    // within 0.1 s would put the same ads in the row twice.
    if (pending)
        StopRoutine(pending);
    pending = StartRoutine(IECreateServerIcons());
}

Engine::Routine VexaAdsIconManager::IECreateServerIcons() {
    co_await Engine::WaitRealSeconds{0.1f};
    // From here the routine is no longer waiting, so the handle is dropped and a later
    // InitListIcons has nothing old to stop.
    pending = {};
    if (!house)
        co_return;
    // In list order, complete or not: an ad whose icon has not come yet gives an empty icon.
    int made = 0;
    // Empty entries are passed over without using up a place: for a list of null, A, B, C, D the
    // row gets A, B and C.
    for (const auto& ad : house->ListAdAssets()) {
        if (made == MaxServerIcons)
            break;
        if (!ad)
            continue;
        Create(ad->Icon(), ad->UrlGame());
        ++made;
    }
    Relayout();
}

// Centres the row on the parent's anchor: with spacing 200, three icons stand at -200, 0 and 200,
// and two at -100 and 100. With no icons the loop does not run and first is not used.
void VexaAdsIconManager::Relayout() {
    const float first = -spacing * static_cast<float>(itemIcons.size() - 1) / 2;
    for (std::size_t i = 0; i < itemIcons.size(); ++i)
        if (itemIcons[i])
            if (auto* rect = itemIcons[i]->GetRectTransform())
                rect->SetAnchoredPosition({first + spacing * static_cast<float>(i), 0});
}

// Icons and links are paired by index; an icon beyond the end of defaultLink gets an empty
// address.
void VexaAdsIconManager::LoadDefault() {
    for (std::size_t i = 0; i < defaultIcons.size(); ++i)
        Create(defaultIcons[i], i < defaultLink.size() ? defaultLink[i] : std::string());
    Relayout();
}

// Emptying the list after destroying the objects also restarts the naming in Create at Icon_0.
void VexaAdsIconManager::Clear() {
    for (auto& item : itemIcons)
        if (item)
            Engine::GameObject::DestroyImmediate(item->GetGameObject());
    itemIcons.clear();
}

// ---- the native slot ----

void NativeCrossPromo::OnStart() {
    if (btn)
        btn->onClick += Engine::MakeCallback(this, &NativeCrossPromo::OnClickIcon);
    house = House();
    if (house)
        house->UpdateAdsAssets() += Engine::MakeCallback(this, &NativeCrossPromo::InitNativeAds);
}

// Reads the list at each enabling, so a slot that was hidden picks up the current first ad.
void NativeCrossPromo::OnEnable() {
    InitNativeAds();
}

void NativeCrossPromo::OnDestroy() {
    if (btn)
        btn->onClick -= Engine::MakeCallback(this, &NativeCrossPromo::OnClickIcon);
    if (house)
        house->UpdateAdsAssets() -= Engine::MakeCallback(this, &NativeCrossPromo::InitNativeAds);
}

// The show is reported before the checks, so it also counts when the slot keeps its own image.
void NativeCrossPromo::InitNativeAds() {
    if (auto* ga = QFX::Analytics::GAManager::Instance())
        ga->TrackShowNative();
    // house is filled in OnStart; a call that comes earlier, from OnEnable, looks the manager up
    // directly.
    VexaAdsManager* h = house ? house.Get() : House();
    if (!h || !h->IsAdsAssetsAble() || h->ListAdAssets().empty() || !h->ListAdAssets()[0])
        return;
    const auto& first = h->ListAdAssets()[0];
    if (icon)
        icon->sprite = first->Banner();
    url = first->UrlGame();
}

// LeaveApp's outcome is not read here, so what gets reported is the tap, not an actual visit to
// the store.
void NativeCrossPromo::OnClickIcon() {
    Platform::Ads::ParentalGate::LeaveApp(url, "cross-promotion slot");
    VexaAdsNetworking::PostData(ConstValue::AdClick, nullptr);
    if (auto* ga = QFX::Analytics::GAManager::Instance())
        ga->TrackClickNative();
}

} // namespace QFX::Ads::CrossPromo
