/*
 * Turns music and sound on and off from two buttons whose icons show the state. OnStart hooks up
 * the clicks and copies the SoundManager's mute flags into the panel's own. From then on a tap
 * flips the panel's flag, changes the icon and passes the change on to the SoundManager. The
 * sprites are read by position: music on, music off, sound on, sound off.
 */
#include "Game/Script/Panel/SettingPanel.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/UI/Image.h"
#include "Game/Script/Manager/SoundManager.h"

ENGINE_COMPONENT(SettingPanel, "SettingPanel");

void SettingPanel::OnEnable() {
    // Over whatever opened it.
    GetTransform()->SetAsLastSibling();
}

void SettingPanel::OnStart() {
    if (bgmButton)
        bgmButton->onClick += Engine::MakeCallback(this, &SettingPanel::OnBgmClick);
    if (soundButton)
        soundButton->onClick += Engine::MakeCallback(this, &SettingPanel::OnSoundClick);
    if (closeButton)
        closeButton->onClick += Engine::MakeCallback(this, &SettingPanel::OnCloseClick);
    // Only reported: the buttons that are set have been hooked up above and still work.
    if (!bgmButton || !soundButton || !closeButton)
        Engine::Log::Error("[SettingPanel] '" + gameObject->Path() + "': a button is not set");
    // The switches are kept from one start to the next, so the panel opens showing them as they are.
    if (SoundManager* sound = SoundManager::Instance()) {
        isMuteBgm = sound->isMuteBgm;
        isMuteSound = sound->isMuteSound;
        // Icons are changed just for the muted state, so the pictures the buttons start with have
        // to be the "on" ones.
        if (isMuteBgm)
            SetIcon(bgmButton, 1);
        if (isMuteSound)
            SetIcon(soundButton, 3);
    }
}

void SettingPanel::SetIcon(const Engine::Ref<ButtonBase>& button, std::size_t spriteIndex) {
    if (!button)
        return;
    // A missing entry leaves the old icon in place. The indices used here run from 0 to 3, so the
    // list needs four sprites.
    if (spriteIndex >= sprites.size()) {
        Engine::Log::Error("[SettingPanel] '" + gameObject->Path() + "': sprites has no entry " +
                           std::to_string(spriteIndex));
        return;
    }
    if (auto* image = button->GetComponent<Engine::UI::Image>())
        image->sprite = sprites[spriteIndex];
}

void SettingPanel::OnBgmClick() {
    // With no SoundManager the flag and the icon still flip, but nothing is muted.
    SoundManager* sound = SoundManager::Instance();
    if (isMuteBgm) {
        isMuteBgm = false;
        SetIcon(bgmButton, 0);
        if (sound)
            sound->UnmuteBGM();
    } else {
        isMuteBgm = true;
        SetIcon(bgmButton, 1);
        if (sound)
            sound->MuteBGM();
    }
}

void SettingPanel::OnSoundClick() {
    SoundManager* sound = SoundManager::Instance();
    if (isMuteSound) {
        isMuteSound = false;
        SetIcon(soundButton, 2);
        if (sound) {
            sound->UnmuteSound();
            // So the child hears that sound is back.
            sound->PlaySFXButton();
        }
    } else {
        isMuteSound = true;
        SetIcon(soundButton, 3);
        if (sound)
            sound->MuteSound();
    }
}

void SettingPanel::OnCloseClick() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySFXButton();
    Hide({});
}
