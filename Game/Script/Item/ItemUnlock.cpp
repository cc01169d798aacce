/*
 * Checks an id against the lock list in the player record and opens that entry, announcing the
 * change to listeners.
 */
#include "Game/Script/Item/ItemUnlock.h"

#include "DefaultAssets/Data/LocalDataManager.h"
#include "Engine/Core/Log.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"

#include <string>

namespace ItemUnlock {

bool Known(int id) {
    const auto& locks = LocalDataManager::Instance()->userData.dataClothes;
    // With 19 entries, ids 0 to 18 are known; an empty list knows none.
    return id >= 0 && static_cast<std::size_t>(id) < locks.size();
}

bool Unlock(int id) {
    if (!Known(id)) {
        Engine::Log::Error("[Unlock] item " + std::to_string(id) + " is not in the player record's " +
                           std::to_string(LocalDataManager::Instance()->userData.dataClothes.size()) +
                           " lockable items");
        return false;
    }
    LocalDataManager::Instance()->userData.dataClothes[static_cast<std::size_t>(id)] = 0;
    // Sent after the record changes, and sent again if the item was already open.
    QFX::EventDispatcher::Instance().Dispatch(EventKey::OnUnlockItem{.id = id});
    return true;
}

} // namespace ItemUnlock
