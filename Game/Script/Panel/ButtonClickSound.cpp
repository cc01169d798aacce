// The game's buttons click through the game's sound player.

#include "Game/Script/Manager/SoundManager.h"
#include "QFXLib/HUDSystem/Button/ButtonBase.h"

namespace {
const bool installed = (ButtonBase::SetClickSound([] {
                            if (SoundManager* sound = SoundManager::Instance())
                                sound->PlaySFXButton();
                        }),
                        true);
} // namespace
