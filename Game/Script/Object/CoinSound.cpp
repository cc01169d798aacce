#include "Game/Script/Object/CoinSound.h"

#include "Engine/Audio/AudioSource.h"
#include "Game/Script/Manager/SoundManager.h"

namespace {
// "Effects/Coin" in the colour-the-items clip list of the sound table.
constexpr std::size_t CoinClip = 3;
} // namespace

void PlayCoinSound() {
    SoundManager* sound = SoundManager::Instance();
    if (!sound || sound->isMuteSound || CoinClip >= sound->colorItemSfx.size())
        return;
    if (Engine::AudioSource* channel = sound->sfx.Get())
        channel->PlayOneShot(sound->colorItemSfx[CoinClip]);
}
