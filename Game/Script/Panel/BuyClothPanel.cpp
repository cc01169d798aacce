/*
 * Shows the price and remembers the item that GameManager holds whenever the panel is enabled,
 * then works from those copies: buying parses the shown text back into a number and compares it
 * with the coin balance. The outcome is a purchase, the no-coin panel or a log entry, and the
 * panel hides in each case, as it does on cancel.
 */
#include "Game/Script/Panel/BuyClothPanel.h"

#include "DefaultAssets/Data/LocalDataManager.h"
#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/UI/Text.h"
#include "Game/Script/Item/ItemUnlock.h"
#include "Game/Script/Manager/GameManager.h"
#include "Game/Script/Manager/SoundManager.h"
#include "Game/Script/Panel/NoCoinPanel.h"
#include "Game/Script/Panel/PanelVoice.h"
#include "QFXLib/HUDSystem/Button/ButtonBase.h"
#include "QFXLib/HUDSystem/Manager/HUDSystem.h"

#include <charconv>
#include <optional>
#include <string>

ENGINE_COMPONENT(BuyClothPanel, "BuyClothPanel");

namespace {
// The whole text as a decimal count of coins; nothing for anything else.
std::optional<int> ParsePrice(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    // from_chars skips no spaces and stops at the first character it cannot use, so "120" gives
    // 120, while " 120", "120 c", an empty text and a number too large for int give nothing. The
    // last test turns away "-5", which parses.
    if (error != std::errc{} || at != end || value < 0)
        return std::nullopt;
    return value;
}
} // namespace

void BuyClothPanel::OnStart() {
    if (buyButton)
        buyButton->onClick += Engine::MakeCallback(this, &BuyClothPanel::OnBuyClick);
    if (cancelButton)
        cancelButton->onClick += Engine::MakeCallback(this, &BuyClothPanel::OnCancelClick);
    if (!buyButton || !cancelButton || !costText)
        Engine::Log::Error("[BuyClothPanel] '" + gameObject->Path() +
                           "': buyButton, cancelButton or costText is not set");
}

void BuyClothPanel::OnDestroy() {
    if (buyButton)
        buyButton->onClick -= Engine::MakeCallback(this, &BuyClothPanel::OnBuyClick);
    if (cancelButton)
        cancelButton->onClick -= Engine::MakeCallback(this, &BuyClothPanel::OnCancelClick);
}

void BuyClothPanel::OnEnable() {
    PlayPanelVoice(voice);
    GetTransform()->SetAsLastSibling();
    const GameManager* game = GameManager::Instance();
    if (Engine::UI::Text* text = costText.Get())
        text->text = std::to_string(game ? game->costItem : 0);
    id = game ? game->idItem : 0;
}

void BuyClothPanel::OnBuyClick() {
    const std::optional<int> price = costText ? ParsePrice(costText->text) : std::nullopt;
    // A reference, so the subtraction below changes the stored balance itself. A price equal to
    // the balance is accepted: 50 coins against a price of 50 leave 0.
    int& balance = LocalDataManager::Instance()->userData.coin;
    if (!price) {
        Engine::Log::Error("[BuyClothPanel] '" + gameObject->Path() + "': the price '" +
                           (costText ? costText->text : std::string()) +
                           "' is not a count of coins; nothing bought");
    } else if (balance < *price) {
        if (SoundManager* sound = SoundManager::Instance())
            sound->PlaySfxWrong();
        HUDSystem::Instance()->Show<NoCoinPanel>({}, HUDSystem::ShowType::KeepCurrent);
    } else if (ItemUnlock::Known(id)) {
        // Spend and unlock together, so the record never holds one without the other.
        balance -= *price;
        ItemUnlock::Unlock(id);
        if (SoundManager* sound = SoundManager::Instance())
            sound->PlaySfxCorrect();
    } else {
        ItemUnlock::Unlock(id); // reports the unknown item; nothing is spent
    }
    Hide({});
}

void BuyClothPanel::OnCancelClick() {
    Hide({});
}
