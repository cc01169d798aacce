/*
 * Steps through a fixed table of named sound calls, one per click, and wraps to the start after
 * the last. A click leads to PlayNext, which finds the current SoundManager, runs the entry at
 * next, writes its position and name to the label and moves next on. The table holds no manager:
 * each entry receives one as an argument, so the same table works with whichever manager exists at
 * the time of the click.
 */
#include "Game/Script/Gallery/SoundGalleryButton.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Reflection/Codecs.h"
#include "Game/Script/Manager/SoundManager.h"

#include <string>

ENGINE_COMPONENT(SoundGalleryButton, "SoundGalleryButton");

// The list is built on the first call and shared by all buttons afterwards, so the returned
// reference stays valid. Names are views of string literals and need no storage of their own.
const std::vector<SoundGalleryButton::Operation>& SoundGalleryButton::Operations() {
    using S = SoundManager;
    // The order here is the playing order and fixes the number shown on the label. Calls that take
    // an argument carry it in their name, which keeps PlaySfxColor(0) apart from the PlaySfxColor
    // entry without one.
    static const std::vector<Operation> all = {
        {"PlaySFXButton", [](S& s) { s.PlaySFXButton(); }},
        {"PlaySfxCorrect", [](S& s) { s.PlaySfxCorrect(); }},
        {"PlaySfxWrong", [](S& s) { s.PlaySfxWrong(); }},
        {"PlaySfxSpray", [](S& s) { s.PlaySfxSpray(); }},
        {"PlaySfxClean", [](S& s) { s.PlaySfxClean(); }},
        {"PlaySFXFirework", [](S& s) { s.PlaySFXFirework(); }},
        {"PlaySFXComplete", [](S& s) { s.PlaySFXComplete(); }},
        {"PlaySfxSwipe", [](S& s) { s.PlaySfxSwipe(); }},
        {"PlaySfxMop", [](S& s) { s.PlaySfxMop(); }},
        {"PlaySfxPlunger", [](S& s) { s.PlaySfxPlunger(); }},
        {"PlaySfxGrab", [](S& s) { s.PlaySfxGrab(); }},
        {"PlaySfxWater", [](S& s) { s.PlaySfxWater(); }},
        {"StopAudio", [](S& s) { s.StopAudio(); }},
        {"PlaySfxBoat", [](S& s) { s.PlaySfxBoat(); }},
        {"PourColor", [](S& s) { s.PourColor(); }},
        {"CorrectColor", [](S& s) { s.CorrectColor(); }},
        {"WrongColor", [](S& s) { s.WrongColor(); }},
        {"FairyBorrikSfx", [](S& s) { s.FairyBorrikSfx(); }},
        {"PlayColorMix(0)", [](S& s) { s.PlayColorMix(0); }},
        {"PlaySfxColor(0)", [](S& s) { s.PlaySfxColor(0); }},
        {"PlaySfxScroll", [](S& s) { s.PlaySfxScroll(); }},
        {"PlaySfxRandom", [](S& s) { s.PlaySfxRandom(); }},
        {"PlayPelkoSound", [](S& s) { s.PlayPelkoSound(); }},
        {"PlaySfxChoosePicture", [](S& s) { s.PlaySfxChoosePicture(); }},
        {"PlaySfxColor", [](S& s) { s.PlaySfxColor(); }},
        {"PlaySfxPaint", [](S& s) { s.PlaySfxPaint(); }},
        {"PlaySfxBorrik", [](S& s) { s.PlaySfxBorrik(); }},
        {"PlayHello", [](S& s) { s.PlayHello(); }},
        {"PlayHappy", [](S& s) { s.PlayHappy(); }},
        {"PlayCorrect", [](S& s) { s.PlayCorrect(); }},
        {"PlayWrong", [](S& s) { s.PlayWrong(); }},
        {"PlayBorrikHowl", [](S& s) { s.PlayBorrikHowl(); }},
        {"PlayCleanClassroom", [](S& s) { s.PlayCleanClassroom(); }},
        {"PlayCleanBathroom", [](S& s) { s.PlayCleanBathroom(); }},
        {"PlayMixColor", [](S& s) { s.PlayMixColor(); }},
        {"PlayColorItem", [](S& s) { s.PlayColorItem(); }},
        {"PlayColorPicture", [](S& s) { s.PlayColorPicture(); }},
        {"PlayChangeClothes", [](S& s) { s.PlayChangeClothes(); }},
        {"ChangeBGM(1)", [](S& s) { s.ChangeBGM(1); }},
        {"ChangeBGM(2)", [](S& s) { s.ChangeBGM(2); }},
        {"ChangeBGM(3)", [](S& s) { s.ChangeBGM(3); }},
        {"ChangeBGM(4)", [](S& s) { s.ChangeBGM(4); }},
        {"PlayBGM", [](S& s) { s.PlayBGM(); }},
    };
    return all;
}

void SoundGalleryButton::Describe(Engine::Fields<SoundGalleryButton>& f) {
    f.Field("label", &SoundGalleryButton::label);
}

void SoundGalleryButton::OnPointerClick(Engine::PointerEventData&) {
    PlayNext();
}

// Without a manager the method returns before touching next, so the same entry is tried again on
// the following click.
void SoundGalleryButton::PlayNext() {
    SoundManager* sound = SoundManager::Instance();
    if (!sound) {
        Engine::Log::Error("SoundGalleryButton: no SoundManager in the scene");
        return;
    }
    const auto& all = Operations();
    // Brings any value of next into range, since it is a public field and also runs one past the
    // end after the last entry. With 43 entries, 43 becomes 0, and -1 becomes (-1 + 43) % 43 = 42,
    // the last one.
    next =
        ((next % static_cast<int>(all.size())) + static_cast<int>(all.size())) % static_cast<int>(all.size());
    const Operation& op = all[static_cast<std::size_t>(next)];
    op.play(*sound);
    // The label is optional; the sound has already been started by now. The shown number counts
    // from 1, so entry 0 reads "1/43 PlaySFXButton".
    if (Engine::UI::Text* text = label.Get())
        text->text = std::to_string(next + 1) + "/" + std::to_string(all.size()) + " " + std::string(op.name);
    ++next;
}
