#pragma once
// Plays all music and sound of the app on four channels of its object: the background music, the
// interface and effect one-shots, the characters' voice lines and the mini-game sounds. Callers ask
// for a sound by name; which clip a name means is an index into a clip list of the "SoundData" table.
// The music and sound switches are kept in the settings store, so a start comes back as the child or
// a parent left them.

#include "Engine/Audio/AudioSource.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/Component.h"
#include "Engine/Tween/Handle.h"
#include "Engine/Tween/HandleList.h"
#include "Game/Script/Data/SoundData.h"
#include "QFXLib/Interface/EventKey.h"

#include <memory>
#include <string_view>

class SoundManager : public Engine::Component {
public:
    using Clips = SoundData::Clips;

    // The first SoundManager created; it survives scene loads, and a later one neither replaces nor
    // destroys it.
    static SoundManager* Instance();

    // Settings-store keys of the two switches (1 = off).
    static constexpr const char* MuteBgmKey = "mute_bgm";
    static constexpr const char* MuteSoundKey = "mute_sound";

    bool isMuteBgm = false;
    bool isMuteSound = false;
    Engine::Ref<Engine::AudioSource> bgm;
    Engine::Ref<Engine::AudioSource> sfx;
    Engine::Ref<Engine::AudioSource> character;
    Engine::Ref<Engine::AudioSource> ingameSfx;

    Clips bgmList, sfxList, characterSoundList, sessionSoundList, cleanClassroomSfx, cleanBathroomSfx,
        boatSfx, mixColorSfx, colorMix, colorPictureSfx, colorItemSfx, colorSfx, changeClothSfx;
    std::shared_ptr<SoundData> soundData;

    void PlaySFXButton();
    void PlaySfxCorrect();
    void PlaySfxWrong();
    void PlaySfxSpray();
    void PlaySfxClean();
    void PlaySFXFirework();
    void PlaySFXComplete();
    void PlaySfxSwipe();
    void PlaySfxMop();
    void PlaySfxPlunger();
    void PlaySfxGrab();
    void PlaySfxWater();
    void PlaySfxBoat();
    void PourColor();
    void CorrectColor();
    void WrongColor();
    void FairyBorrikSfx();
    void PlayColorMix(int _id);
    void PlaySfxColor(int _id);
    void PlaySfxScroll();
    void PlaySfxRandom();
    void PlayPelkoSound();
    void PlaySfxChoosePicture();
    void PlaySfxColor();
    void PlaySfxPaint();
    void PlaySfxBorrik();
    void PlayHello();
    void PlayHappy();
    void PlayCorrect();
    void PlayWrong();
    void PlayBorrikHowl();
    void PlayCleanClassroom();
    void PlayCleanBathroom();
    void PlayMixColor();
    void PlayColorItem();
    void PlayColorPicture();
    void PlayChangeClothes();
    // The boat game's task line: how to play it, for children who cannot read yet.
    void PlayBoat();
    // The boat game's reminder that a new route starts with a touch on the boat.
    void PlayBoatRetry();

    // Music track 0 from the start, muted or not.
    void PlayBGM();
    // Switches the music to track `_id` (0 menu, 1 boat, 2 change clothes, 3 classroom, 4 bathroom)
    // unless music or effects are muted.
    void ChangeBGM(int _id);
    // The settings panel's switches; each choice is kept for the next start.
    void MuteBGM();
    void UnmuteBGM();
    void MuteSound();
    void UnmuteSound();
    // Silences the mini-game channel (the water loop) and any running or waiting voice line.
    void StopAudio();

    // Voice lines asked for in one frame (the home screen's friends celebrating together) start this
    // far apart on the game clock, in the order asked: started together they add up past what the
    // speakers take, and no child can follow five voices at once.
    static constexpr float VoiceStagger = 0.15f;

    static void Describe(Engine::Fields<SoundManager>& f);
    std::string_view TypeName() const override { return "SoundManager"; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void OnCompleteSession(const EventKey::OnCompleteSession& data);
    void OnReturnIngame(const EventKey::OnReturnIngame& data);
    void LoadSoundData();
    // One-shot of list[index] on the channel; a missing clip or channel is reported, not played.
    void OneShot(const Engine::Ref<Engine::AudioSource>& channel, const Clips& list,
                 std::string_view listName, int index);
    std::shared_ptr<Engine::AudioClip> Clip(const Clips& list, std::string_view listName, int index) const;
    int RandomIn(int first, int last) const;

    // The character channel's one-shot now, or after the voices already started this frame.
    void Voice(Engine::AudioSource& source, const std::shared_ptr<Engine::AudioClip>& clip);

    Engine::Tween::Handle bgmFade;
    bool listening = false;
    std::uint64_t voiceFrame = 0;
    int voicesThisFrame = 0;
    Engine::Tween::HandleList waitingVoices;
};
