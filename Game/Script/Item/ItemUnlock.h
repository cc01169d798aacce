#pragma once
// Opening a locked item: its lock entry in the player record is cleared and OnUnlockItem tells the
// screens. The record changes in the same step as the spend or the reward that paid for it, so the
// next save holds both or neither.

namespace ItemUnlock {

// Whether `id` names an item of the record's lock list.
bool Known(int id);
// Clears the lock of item `id` and raises OnUnlockItem; false (with an error line) for an unknown id.
bool Unlock(int id);

} // namespace ItemUnlock
