/*
 * Turns named sound requests into clips played on four audio sources. Apart from the water loop
 * and the music, a request gives OneShot a channel, a clip list and an index; OneShot finds the
 * clip through Clip and plays it, passing character lines through Voice to be spaced out. PlayBGM
 * and ChangeBGM put a clip on the music source itself, and the volume tween is held in bgmFade so
 * that muting can cancel it. OnCreate loads the lists and then restores the saved switches. Muting
 * sets volumes to zero and records the choice; it stops no source.
 */
#include "Game/Script/Manager/SoundManager.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Statics.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Storage/SettingsStore.h"
#include "Engine/Tween/Tween.h"
#include "Game/Script/Data/ContentTable.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"

#include <random>
#include <string>

ENGINE_COMPONENT(SoundManager, "SoundManager");

namespace {
Engine::Ref<SoundManager> instance;
// The comma expression registers the reset during static initialisation; the bool only gives it a
// place to run. After a reset the slot is empty, so the next manager created can claim it.
const bool resetRegistered = (Engine::Statics::OnReset([] { instance.Reset(); }), true);

// Unmuting goes back to these fixed levels, because muting overwrites the volume with 0 and does
// not remember the earlier one.
constexpr float MusicVolume = 0.6f;
constexpr float EffectsVolume = 1.0f;
constexpr float IngameVolume = 0.9f;
constexpr float IngameStoppedVolume = 0.6f;
constexpr float FadeSeconds = 1.0f;
} // namespace

SoundManager* SoundManager::Instance() {
    return instance.Get();
}

// The clip lists are not fields here: LoadSoundData fills them from the sound table.
void SoundManager::Describe(Engine::Fields<SoundManager>& f) {
    f.Field("isMuteBgm", &SoundManager::isMuteBgm);
    f.Field("isMuteSound", &SoundManager::isMuteSound);
    f.Field("bgm", &SoundManager::bgm);
    f.Field("sfx", &SoundManager::sfx);
    f.Field("character", &SoundManager::character);
    f.Field("ingameSfx", &SoundManager::ingameSfx);
}

void SoundManager::OnCreate() {
    (void)resetRegistered;
    // Only the first manager claims the slot and is kept across scenes. A later one still loads
    // its clip lists but leaves before the saved switches are applied.
    if (!instance) {
        instance = this;
        Engine::GameObject::DontDestroyOnLoad(gameObject);
    }
    LoadSoundData();
    if (instance.Get() != this)
        return;
    // The switches as they were left: music and sounds that were off stay off.
    Engine::SettingsStore& store = Engine::SettingsStore::Instance();
    // A key that was never stored reads as 0, so music is on at the first start. MuteBGM writes
    // the same 1 back, which changes nothing in the store.
    if (store.GetInt(MuteBgmKey, 0) != 0)
        MuteBGM();
    if (store.GetInt(MuteSoundKey, 0) != 0)
        MuteSound();
}

void SoundManager::LoadSoundData() {
    soundData = ContentTable::Load<SoundData>(SoundData::kAssetName);
    // On failure the lists stay empty, so each later request ends in Clip with a logged error and
    // a null clip instead of a crash.
    if (!soundData) {
        Engine::Log::Error(std::string("SoundManager: the sound table '") + SoundData::kAssetName +
                           "' did not load; every sound stays silent");
        return;
    }
    bgmList = soundData->bgm;
    sfxList = soundData->sfx;
    characterSoundList = soundData->characterSound;
    sessionSoundList = soundData->sessionSound;
    cleanClassroomSfx = soundData->cleanClassroomSfx;
    cleanBathroomSfx = soundData->cleanBathroomSfx;
    boatSfx = soundData->boatSfx;
    mixColorSfx = soundData->mixColorSfx;
    colorMix = soundData->colorMix;
    colorPictureSfx = soundData->colorPictureSfx;
    colorItemSfx = soundData->colorItemSfx;
    colorSfx = soundData->colorSound;
    changeClothSfx = soundData->changeClothSfx;
}

void SoundManager::OnStart() {
    auto& events = QFX::EventDispatcher::Instance();
    events.RegisterListener<EventKey::OnCompleteSession>(
        Engine::MakeCallback(this, &SoundManager::OnCompleteSession));
    events.RegisterListener<EventKey::OnReturnIngame>(
        Engine::MakeCallback(this, &SoundManager::OnReturnIngame));
    listening = true;
}

void SoundManager::OnDestroy() {
    // The fade and the waiting voices are cancelled first, so neither acts after this object is
    // gone.
    bgmFade.Kill();
    waitingVoices.KillAll();
    // OnStart sets the flag, so an object destroyed before it started removes nothing. The
    // callbacks must name the same object and methods as the registration did.
    if (listening) {
        auto& events = QFX::EventDispatcher::Instance();
        events.RemoveListener<EventKey::OnCompleteSession>(
            Engine::MakeCallback(this, &SoundManager::OnCompleteSession));
        events.RemoveListener<EventKey::OnReturnIngame>(
            Engine::MakeCallback(this, &SoundManager::OnReturnIngame));
        listening = false;
    }
}

void SoundManager::OnCompleteSession(const EventKey::OnCompleteSession&) {
    StopAudio();
}
void SoundManager::OnReturnIngame(const EventKey::OnReturnIngame&) {
    StopAudio();
}

std::shared_ptr<Engine::AudioClip> SoundManager::Clip(const Clips& list, std::string_view listName,
                                                      int index) const {
    // The range is tested before the cast to an unsigned index, so -1 never becomes a huge
    // position. An empty slot inside the range counts as missing too.
    if (index < 0 || index >= static_cast<int>(list.size()) || !list[static_cast<std::size_t>(index)]) {
        Engine::Log::Error("SoundManager: no clip " + std::to_string(index) + " in " + std::string(listName) +
                           " (" + std::to_string(list.size()) + " clips in '" + SoundData::kAssetName + "')");
        return nullptr;
    }
    return list[static_cast<std::size_t>(index)];
}

void SoundManager::OneShot(const Engine::Ref<Engine::AudioSource>& channel, const Clips& list,
                           std::string_view listName, int index) {
    // The clip is looked up before the channel is tested, so when both are missing only the clip
    // is reported.
    auto clip = Clip(list, listName, index);
    Engine::AudioSource* source = channel.Get();
    if (!clip)
        return;
    if (!source) {
        Engine::Log::Error("SoundManager: no audio channel for " + std::string(listName) + " on '" +
                           gameObject->Path() + "'");
        return;
    }
    // This compares addresses, not the sources referred to: the caller must pass the member
    // `character` itself, since a copy of the reference would skip the spacing in Voice.
    if (&channel == &character)
        Voice(*source, clip);
    else
        source->PlayOneShot(clip);
}

// Counts the voices asked for in the current frame and delays each by its place in the count.
// Three lines in one frame start after 0, 0.15 and 0.30 seconds; the first request of another
// frame sets the count back to 0 and plays at once. Lines from different frames are therefore not
// spaced against each other.
void SoundManager::Voice(Engine::AudioSource& source, const std::shared_ptr<Engine::AudioClip>& clip) {
    const std::uint64_t frame = Engine::Time::FrameCount();
    if (frame != voiceFrame) {
        voiceFrame = frame;
        voicesThisFrame = 0;
    }
    const float delay = static_cast<float>(voicesThisFrame++) * VoiceStagger;
    if (delay <= 0) {
        source.PlayOneShot(clip);
        return;
    }
    // The delayed call holds a Ref and looks the source up again when it fires, so a source that
    // has gone by then is skipped.
    Engine::Ref<Engine::AudioSource> later(&source);
    // Keeping the handle in the list is what lets StopAudio and OnDestroy cancel lines that have
    // not started.
    waitingVoices.Keep(Engine::Tween::DelayedCall(
                           delay,
                           [later, clip] {
                               if (Engine::AudioSource* s = later.Get())
                                   s->PlayOneShot(clip);
                           },
                           false)
                           .SetTarget(this, Life()));
}

// Both ends are included: RandomIn(2, 6) picks one of five clips. The draw comes from the
// runtime's shared generator, so adding or removing a call shifts the numbers that later users
// get.
int SoundManager::RandomIn(int first, int last) const {
    return std::uniform_int_distribution<int>(first, last)(Engine::Runtime::Current().Random());
}

void SoundManager::PlaySFXButton() {
    OneShot(sfx, sfxList, "sfx", 0);
}
void SoundManager::PlaySfxCorrect() {
    OneShot(sfx, sfxList, "sfx", 1);
}
void SoundManager::PlaySfxWrong() {
    OneShot(sfx, sfxList, "sfx", 2);
}
void SoundManager::PlaySfxSpray() {
    OneShot(sfx, sfxList, "sfx", 3);
}
void SoundManager::PlaySfxClean() {
    OneShot(sfx, sfxList, "sfx", 4);
}
// Uses the same entry as PlaySfxClean, so changing clip 4 in the table changes both sounds.
void SoundManager::PlaySFXFirework() {
    OneShot(sfx, sfxList, "sfx", 4);
}
void SoundManager::PlaySFXComplete() {
    OneShot(sfx, sfxList, "sfx", 5);
}
void SoundManager::PlaySfxSwipe() {
    OneShot(sfx, cleanClassroomSfx, "cleanClassroomSfx", 0);
}
void SoundManager::PlaySfxMop() {
    OneShot(sfx, cleanBathroomSfx, "cleanBathroomSfx", 0);
}
void SoundManager::PlaySfxPlunger() {
    OneShot(sfx, cleanBathroomSfx, "cleanBathroomSfx", 1);
}
void SoundManager::PlaySfxGrab() {
    OneShot(sfx, cleanBathroomSfx, "cleanBathroomSfx", 3);
}

// Sets the clip on the source and loops it instead of using OneShot, because the water has to run
// on until StopAudio clears the loop and stops the channel. A missing channel is passed over
// without a log entry.
void SoundManager::PlaySfxWater() {
    auto clip = Clip(boatSfx, "boatSfx", 0);
    Engine::AudioSource* source = ingameSfx.Get();
    if (!clip || !source)
        return;
    source->SetClip(clip);
    source->SetLoop(true);
    source->Play();
}

void SoundManager::PlaySfxBoat() {
    OneShot(sfx, boatSfx, "boatSfx", 1);
}
void SoundManager::PourColor() {
    OneShot(sfx, mixColorSfx, "mixColorSfx", 0);
}
void SoundManager::CorrectColor() {
    OneShot(sfx, mixColorSfx, "mixColorSfx", 1);
}
void SoundManager::WrongColor() {
    OneShot(sfx, mixColorSfx, "mixColorSfx", 2);
}
void SoundManager::FairyBorrikSfx() {
    OneShot(ingameSfx, mixColorSfx, "mixColorSfx", 3);
}

void SoundManager::PlayColorMix(int _id) {
    if (Engine::AudioSource* source = ingameSfx.Get())
        source->SetVolume(1);
    OneShot(ingameSfx, colorMix, "colorMix", _id);
}

void SoundManager::PlaySfxColor(int _id) {
    if (Engine::AudioSource* source = ingameSfx.Get())
        source->SetVolume(1);
    OneShot(ingameSfx, colorSfx, "colorSfx", _id);
}

void SoundManager::PlaySfxScroll() {
    OneShot(sfx, colorItemSfx, "colorItemSfx", 0);
}
void SoundManager::PlaySfxRandom() {
    OneShot(sfx, colorItemSfx, "colorItemSfx", 1);
}
// This and the picture sounds below use the character channel, so they share the voice spacing:
// asked for in the same frame as one spoken line, the sound starts 0.15 seconds later.
void SoundManager::PlayPelkoSound() {
    OneShot(character, colorItemSfx, "colorItemSfx", 5);
}
void SoundManager::PlaySfxChoosePicture() {
    OneShot(character, colorPictureSfx, "colorPictureSfx", 0);
}
// Unlike the overload with an id, which picks from colorSfx on the mini-game channel, this one
// plays a fixed clip on the character channel.
void SoundManager::PlaySfxColor() {
    OneShot(character, colorPictureSfx, "colorPictureSfx", 1);
}
void SoundManager::PlaySfxPaint() {
    OneShot(character, colorPictureSfx, "colorPictureSfx", 2);
}
void SoundManager::PlaySfxBorrik() {
    OneShot(character, colorPictureSfx, "colorPictureSfx", 2);
}
void SoundManager::PlayHello() {
    OneShot(character, characterSoundList, "characterSound", RandomIn(0, 1));
}
void SoundManager::PlayHappy() {
    OneShot(character, characterSoundList, "characterSound", RandomIn(2, 6));
}
void SoundManager::PlayCorrect() {
    OneShot(character, characterSoundList, "characterSound", 7);
}
void SoundManager::PlayWrong() {
    OneShot(character, characterSoundList, "characterSound", 8);
}
void SoundManager::PlayBorrikHowl() {
    OneShot(character, changeClothSfx, "changeClothSfx", 1);
}
void SoundManager::PlayCleanClassroom() {
    OneShot(character, sessionSoundList, "sessionSound", 0);
}
void SoundManager::PlayCleanBathroom() {
    OneShot(character, sessionSoundList, "sessionSound", 1);
}
void SoundManager::PlayMixColor() {
    OneShot(character, sessionSoundList, "sessionSound", 2);
}
void SoundManager::PlayColorItem() {
    OneShot(character, sessionSoundList, "sessionSound", 3);
}
void SoundManager::PlayColorPicture() {
    OneShot(character, sessionSoundList, "sessionSound", 4);
}
void SoundManager::PlayChangeClothes() {
    OneShot(character, sessionSoundList, "sessionSound", 5);
}
void SoundManager::PlayBoat() {
    OneShot(character, sessionSoundList, "sessionSound", 6);
}
void SoundManager::PlayBoatRetry() {
    OneShot(character, boatSfx, "boatSfx", 2);
}

// Leaves the volume alone, so under a muted switch the track runs at volume 0 and UnmuteBGM only
// has to raise it.
void SoundManager::PlayBGM() {
    auto clip = Clip(bgmList, "bgm", 0);
    Engine::AudioSource* source = bgm.Get();
    if (!clip || !source)
        return;
    source->SetClip(clip);
    source->Play();
}

void SoundManager::ChangeBGM(int _id) {
    // Leaving here also keeps the fade below from lifting the volume of muted music. The request
    // is not remembered, so unmuting later does not switch the track.
    if (isMuteBgm || isMuteSound)
        return;
    Engine::AudioSource* source = bgm.Get();
    if (!source)
        return;
    bgmFade.Kill();
    // The fade begins at the current volume, not at 0: from 0.2 it climbs to 0.6 in one second.
    // Tying it to the source's life matters because the lambdas hold a plain pointer.
    bgmFade = Engine::Tween::To([source] { return source->GetVolume(); },
                                [source](float v) { source->SetVolume(v); }, MusicVolume, FadeSeconds)
                  .SetTarget(source, source->Life());
    if (source->IsPlaying())
        source->Stop();
    // The old track is already stopped here, so an unknown id leaves the music silent.
    auto clip = Clip(bgmList, "bgm", _id);
    if (!clip)
        return;
    source->SetClip(clip);
    source->Play();
}

void SoundManager::MuteBGM() {
    // A fade still running would write its own volume on the next step and undo the zero below.
    bgmFade.Kill();
    if (Engine::AudioSource* source = bgm.Get())
        source->SetVolume(0);
    isMuteBgm = true;
    Engine::SettingsStore::Instance().SetInt(MuteBgmKey, 1);
}

void SoundManager::UnmuteBGM() {
    isMuteBgm = false;
    Engine::SettingsStore::Instance().SetInt(MuteBgmKey, 0);
    if (Engine::AudioSource* source = bgm.Get())
        source->SetVolume(MusicVolume);
}

// Only the volume drops, so a sound already looping keeps its place and is heard again after
// UnmuteSound.
void SoundManager::MuteSound() {
    for (auto* channel : {&character, &sfx, &ingameSfx})
        if (Engine::AudioSource* source = channel->Get())
            source->SetVolume(0);
    isMuteSound = true;
    Engine::SettingsStore::Instance().SetInt(MuteSoundKey, 1);
}

void SoundManager::UnmuteSound() {
    isMuteSound = false;
    Engine::SettingsStore::Instance().SetInt(MuteSoundKey, 0);
    if (Engine::AudioSource* source = sfx.Get())
        source->SetVolume(EffectsVolume);
    if (Engine::AudioSource* source = character.Get())
        source->SetVolume(EffectsVolume);
    if (Engine::AudioSource* source = ingameSfx.Get())
        source->SetVolume(IngameVolume);
}

void SoundManager::StopAudio() {
    if (Engine::AudioSource* source = ingameSfx.Get()) {
        // Takes back the loop flag set by PlaySfxWater, which would otherwise stay on the channel
        // for whatever clip is set next.
        source->SetLoop(false);
        source->Stop();
        source->SetVolume(IngameStoppedVolume);
    }
    // Stopping the source does not reach voices still waiting on their delay; without this they
    // would start after the stop.
    waitingVoices.KillAll();
    if (Engine::AudioSource* source = character.Get())
        source->Stop();
}
