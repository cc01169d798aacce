/*
 * Fills the scroll lists with pieces of clothing and keeps them in step with the player's record
 * of locked ones. On start it loads the clothes data, subscribes to the events and builds the
 * lists; an unlock destroys the pieces and has the same InitClothes build them again a little
 * later. One number identifies a piece throughout: it selects the picture, the price and the entry
 * in the record, and the events carry it. Pieces already worn are remembered so that the idle hint
 * can point at something new first.
 */
#include "Game/Script/Session/ChangeClothesSession/ChangeClothesSession.h"

#include "DefaultAssets/Data/LocalDataManager.h"
#include "Engine/Content/Assets.h"
#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Content/RefCodec.h"
#include "Engine/Core/Log.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Tween/Tween.h"
#include "Game/Script/Data/ChangeClothesData.h"
#include "Game/Script/Item/DressChoose.h"
#include "Game/Script/Manager/DataManager.h"
#include "Game/Script/Manager/EffectManager.h"
#include "Game/Script/Manager/SoundManager.h"
#include "Game/Script/SkeletalAnimation/CharacterAnimation.h"
#include "Game/Scripts/Item/HeartButton.h"
#include "Game/Scripts/Item/LockButton.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Tutorial/Scripts/IdleHint.h"
#include "QFXLib/UIExtend/ScrollInfinity/ScrollInfinityBase.h"

#include <cmath>
#include <string>

ENGINE_COMPONENT(ChangeClothesSession, "ChangeClothesSession");

void ChangeClothesSession::Describe(Engine::Fields<ChangeClothesSession>& f) {
    f.Field("borrik", &ChangeClothesSession::borrik);
    f.Field("scroll", &ChangeClothesSession::scroll);
    f.Field("character", &ChangeClothesSession::character);
    f.Field("lockButton", &ChangeClothesSession::lockButton);
    f.Field("heartButton", &ChangeClothesSession::heartButton);
}

// A missing reference is logged but does not stop the session, so the later methods test what they
// use. InitClothes comes last because it needs clothesData.
void ChangeClothesSession::OnStart() {
    if (DataManager* data = DataManager::Instance()) {
        data->LoadClothesData();
        clothesData = data->GetClothesData();
    }
    if (!clothesData)
        Engine::Log::Error("[ChangeClothesSession] no ChangeClothesData: the lists stay empty");
    if (scroll.size() != ListSizes.size() || !character || !borrik || !lockButton)
        Engine::Log::Error("[ChangeClothesSession] '" + gameObject->Path() +
                           "': needs three scroll lists, borrik, character and lockButton");

    auto& events = QFX::EventDispatcher::Instance();
    events.RegisterListener<EventKey::OnUnlockItem>(
        Engine::MakeCallback(this, &ChangeClothesSession::OnUnlockItem));
    events.RegisterListener<EventKey::OnChangeSkin>(
        Engine::MakeCallback(this, &ChangeClothesSession::OnChangeSkin));
    events.RegisterListener<EventKey::OnHoldingItem>(
        Engine::MakeCallback(this, &ChangeClothesSession::OnHoldingItem));
    listening = true;
    QFX::Tutorial::IdleHint::Attach(gameObject, [this] { return NextHint(); });

    if (SoundManager* sound = SoundManager::Instance()) {
        sound->ChangeBGM(ClothesMusic);
        sound->PlayChangeClothes();
    }
    InitClothes();
}

void ChangeClothesSession::OnDestroy() {
    rebuild.Kill();
    if (!listening)
        return;
    listening = false;
    auto& events = QFX::EventDispatcher::Instance();
    events.RemoveListener<EventKey::OnUnlockItem>(
        Engine::MakeCallback(this, &ChangeClothesSession::OnUnlockItem));
    events.RemoveListener<EventKey::OnChangeSkin>(
        Engine::MakeCallback(this, &ChangeClothesSession::OnChangeSkin));
    events.RemoveListener<EventKey::OnHoldingItem>(
        Engine::MakeCallback(this, &ChangeClothesSession::OnHoldingItem));
}

// Gives the player record itself, not a copy, so a write through the result changes the record. An
// entry of 1 means locked and 0 open. A record of 20 entries with 24 pictures grows by entries 20
// to 23, all 1; a longer record is never cut. Without clothesData nothing is added.
std::vector<int>& ChangeClothesSession::Locks() {
    std::vector<int>& locks = LocalDataManager::Instance()->userData.dataClothes;
    const std::size_t pieces = clothesData ? clothesData->clothesSprite.size() : 0;
    if (locks.size() < pieces) {
        // A record from before some pieces existed: the pieces it does not know start locked, so
        // nothing is given away, and their entries exist for an unlock to be kept.
        Engine::Log::Warning("[ChangeClothesSession] the player record knows " +
                             std::to_string(locks.size()) + " of " + std::to_string(pieces) +
                             " pieces; the rest start locked");
        locks.resize(pieces, 1);
    }
    return locks;
}

// Used for the first build and for each rebuild after an unlock, so it reads the locks afresh
// every time. The first list's object is handed to every list's Setup as host.
void ChangeClothesSession::InitClothes() {
    if (!clothesData || scroll.size() < ListSizes.size())
        return;
    Engine::GameObject* host = scroll[0] ? scroll[0]->GetGameObject() : nullptr;
    const std::vector<int>& locks = Locks();
    int first = 0;
    for (std::size_t l = 0; l < ListSizes.size(); ++l) {
        QFX::UIExtend::ScrollInfinityBase* list = scroll[l].Get();
        const int count = ListSizes[l];
        if (!list) {
            // A missing list still uses up its numbers; otherwise the pieces of the lists after it
            // would get the wrong pictures, prices and locks.
            first += count;
            continue;
        }
        list->Setup(count, host);
        Engine::RectTransform* mask = list->MaskTrans();
        for (int k = 0; mask && k < mask->ChildCount(); ++k) {
            DressChoose* item = mask->GetChild(k)->GetGameObject()->GetComponent<DressChoose>();
            // Destruction can be deferred, so a piece from before an unlock may still hang here;
            // it must not be set up again.
            if (!item || item->GetGameObject()->IsDestroyPending())
                continue;
            item->Init(k, *list);
            // Numbers run on from list to list: if the first list held 10 pieces, order 2 in the
            // second would be piece 12.
            const int n = first + item->Order();
            item->id = n;
            if (static_cast<std::size_t>(n) < clothesData->clothesSprite.size())
                item->SetSprite(clothesData->clothesSprite[static_cast<std::size_t>(n)]);
            else
                Engine::Log::Error("[ChangeClothesSession] ChangeClothesData has no picture for piece " +
                                   std::to_string(n));
            item->SetMovePos(character ? character->GetTransform() : nullptr);
            // A locked piece cannot be dragged, and NextHint passes it over for the same reason.
            if (static_cast<std::size_t>(n) < locks.size() && locks[static_cast<std::size_t>(n)] == 1) {
                item->canDrag = false;
                PutLock(*item->GetGameObject(), n);
            }
        }
        first += count;
    }
}

// A piece with a price gets a heart button that carries its cost, for example 30; a price of 0, or
// none in the data, gives the plain lock. The plain lock also stands in when no heart button is
// set. Expects clothesData, which InitClothes has checked.
void ChangeClothesSession::PutLock(Engine::GameObject& item, int id) {
    const auto& prices = clothesData->price;
    const int price = static_cast<std::size_t>(id) < prices.size() ? prices[static_cast<std::size_t>(id)] : 0;
    if (price > 0 && heartButton) {
        if (Engine::GameObject* mark = Engine::ObjectLoader::Instantiate(*heartButton, item.GetTransform()))
            if (HeartButton* heart = mark->GetComponent<HeartButton>()) {
                heart->id = id;
                heart->cost = price;
            }
        return;
    }
    if (!lockButton)
        return;
    if (Engine::GameObject* mark = Engine::ObjectLoader::Instantiate(*lockButton, item.GetTransform()))
        if (LockButton* lock = mark->GetComponent<LockButton>())
            lock->SetId(id);
}

void ChangeClothesSession::OnChangeSkin(const EventKey::OnChangeSkin& data) {
    // Nothing here takes an id out again, so a piece counts as worn for the rest of the session
    // even after another replaces it.
    worn.insert(data.id);
    if (EffectManager* effects = EffectManager::Instance())
        effects->PlayEffect(borrik.Get());
}

// Clears all lists, not just the one with the opened piece, then marks the piece open in the
// record before the delayed rebuild reads it. An id outside the record opens nothing, but the
// lists are still rebuilt.
void ChangeClothesSession::OnUnlockItem(const EventKey::OnUnlockItem& data) {
    for (auto& ref : scroll) {
        QFX::UIExtend::ScrollInfinityBase* list = ref.Get();
        if (!list)
            continue;
        list->StopAutoMove();
        // Pieces pulled out sit under the list itself, the rest in its viewport.
        for (DressChoose* item : list->GetGameObject()->GetComponentsInChildren<DressChoose>(true))
            Engine::GameObject::Destroy(item->GetGameObject());
    }
    std::vector<int>& locks = Locks();
    if (data.id >= 0 && static_cast<std::size_t>(data.id) < locks.size())
        locks[static_cast<std::size_t>(data.id)] = 0;
    // Killing the pending call makes two unlocks in quick succession end in one rebuild. The delay
    // gives the destroyed pieces time to go before new ones are set up.
    rebuild.Kill();
    rebuild = Engine::Tween::DelayedCall(RebuildDelay, [this] { InitClothes(); }).SetTarget(this, Life());
}

namespace {
// A piece this far from the middle of the screen (up or down) is in full view, not about to scroll
// off the edge.
constexpr float InViewY = 3.5f;
} // namespace

// The first pass takes the first draggable piece in view that has not been worn; only if there is
// none does the second accept a worn one. With nothing suitable in view there is no hint.
std::optional<QFX::Tutorial::HintAction> ChangeClothesSession::NextHint() const {
    const DressChoose* pick = nullptr;
    for (int pass = 0; pass < 2 && !pick; ++pass)
        for (const auto& ref : scroll) {
            const QFX::UIExtend::ScrollInfinityBase* list = ref.Get();
            Engine::RectTransform* mask = list ? list->MaskTrans() : nullptr;
            for (int i = 0; mask && i < mask->ChildCount() && !pick; ++i) {
                const auto* piece = mask->GetChild(i)->GetGameObject()->GetComponent<DressChoose>();
                // The height limit applies both ways and excludes its own value: a piece at y -3.4
                // qualifies, one at 3.5 does not.
                if (!piece || !piece->canDrag || !piece->GetGameObject()->ActiveInHierarchy() ||
                    std::abs(piece->GetTransform()->Position().y) >= InViewY)
                    continue;
                if (pass == 0 && worn.count(piece->id) > 0)
                    continue; // the first pass looks for something new to wear
                pick = piece;
            }
            if (pick)
                break;
        }
    if (!pick)
        return std::nullopt;
    return QFX::Tutorial::HintAction::TapOn(pick->GetTransform());
}
