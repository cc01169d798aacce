/*
 * Plays a clip once on the sound manager's character source, and quietly does nothing when clip,
 * manager or source is missing.
 */
#include "Game/Script/Panel/PanelVoice.h"

#include "Engine/Audio/AudioSource.h"
#include "Game/Script/Manager/SoundManager.h"

void PlayPanelVoice(const std::shared_ptr<Engine::AudioClip>& voice) {
    SoundManager* sound = SoundManager::Instance();
    if (!voice || !sound || sound->isMuteSound)
        return;
    if (Engine::AudioSource* channel = sound->character.Get())
        channel->PlayOneShot(voice);
}
