/*
 * Switches the colouring book between its menu, play and finished views, and carries colour
 * numbers between the player's record and the parts on screen. Opening a picture copies its saved
 * numbers onto the parts, and confirming copies the parts back, so colours that were not confirmed
 * stay out of the record. Pictures, thumbnails and saved entries are matched by index alone, so
 * their lists must keep the same order. Larger view changes run inside a Flash callback, while the
 * values they need are taken when the button is pressed. Delayed steps sit in tween slots that
 * later handlers can cancel.
 */
#include "Game/Script/Session/ColorPictureSession/ColorPictureSession.h"

#include "DefaultAssets/Data/LocalDataManager.h"
#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Tween/Shortcuts.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/Image.h"
#include "Game/Script/Data/ColorPictureData.h"
#include "Game/Script/Data/ContentTable.h"
#include "Game/Script/Item/FlashScreen.h"
#include "Game/Script/Manager/DataManager.h"
#include "Game/Script/Manager/EffectManager.h"
#include "Game/Script/Manager/GameAnalytics.h"
#include "Game/Script/Manager/SoundManager.h"
#include "Game/Script/Panel/RewardPanel.h"
#include "Game/Script/Session/ColorPictureSession/ColorChoose.h"
#include "Game/Script/Session/ColorPictureSession/ColorPictureTut.h"
#include "Game/Script/Session/ColorPictureSession/PictureChoose.h"
#include "Game/Script/Session/ColorPictureSession/PicturePart.h"
#include "Game/Script/Session/ColorPictureSession/PictureRecords.h"
#include "Game/Script/SkeletalAnimation/CharacterAnimation.h"
#include "QFXLib/Admob/AdsManager.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/HUDSystem/Button/ButtonBase.h"
#include "QFXLib/HUDSystem/Manager/HUDSystem.h"
#include "QFXLib/Tutorial/Scripts/IdleHint.h"

#include <algorithm>
#include <climits>
#include <string>

ENGINE_COMPONENT(ColorPictureSession, "ColorPictureSession");

namespace {
// An empty reference is skipped, so a view with one unset object still switches the others.
void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (Engine::GameObject* o = object.Get())
        o->SetActive(active);
}

void Wire(const Engine::Ref<ButtonBase>& button, Engine::Callback<> handler) {
    if (ButtonBase* b = button.Get())
        b->onClick += std::move(handler);
}
// Removal goes by an equal callback, not by a stored token, so OnDestroy has to name the same
// object and method that OnStart gave to Wire.
void Unwire(const Engine::Ref<ButtonBase>& button, const Engine::Callback<>& handler) {
    if (ButtonBase* b = button.Get())
        b->onClick -= handler;
}
} // namespace

// Lists the fields that are set up from outside. Run-time state such as pictureIndex,
// currentPicture and the frameStart values is left out, because OnStart and the handlers fill it.
void ColorPictureSession::Describe(Engine::Fields<ColorPictureSession>& f) {
    f.Field("menuMode", &ColorPictureSession::menuMode);
    f.Field("playMode", &ColorPictureSession::playMode);
    f.Field("pictureFrame", &ColorPictureSession::pictureFrame);
    f.Field("spawnTrans", &ColorPictureSession::spawnTrans);
    f.Field("buttonMovePos", &ColorPictureSession::buttonMovePos);
    f.Field("confirmButton", &ColorPictureSession::confirmButton);
    f.Field("resetMenuButton", &ColorPictureSession::resetMenuButton);
    f.Field("resetIngameButton", &ColorPictureSession::resetIngameButton);
    f.Field("nextButton", &ColorPictureSession::nextButton);
    f.Field("previousButton", &ColorPictureSession::previousButton);
    f.Field("colorChoose", &ColorPictureSession::colorChoose);
    f.Field("pictureList", &ColorPictureSession::pictureList);
    f.Field("pictureLibList", &ColorPictureSession::pictureLibList);
    f.Field("completeUI", &ColorPictureSession::completeUI);
    f.Field("movePos", &ColorPictureSession::movePos);
    f.Field("borrik", &ColorPictureSession::borrik);
    f.Field("colorPictureTut", &ColorPictureSession::colorPictureTut);
    f.Field("paletteColumns", &ColorPictureSession::paletteColumns);
    f.Field("paletteSpacing", &ColorPictureSession::paletteSpacing);
}

// Returns the live list inside the user data, not a copy, so assigning to a piece changes the
// player's record at once. Nothing in this class writes that record to storage.
std::vector<Picture>& ColorPictureSession::Saved() const {
    return LocalDataManager::Instance()->userData.picture;
}

// With 12 colours the numbers 0 to 11 are looked up, while -1 and 12 fall through to white, as
// does any number when no palette was loaded.
Engine::Color ColorPictureSession::PaletteColor(int colorNumber) const {
    if (colorPictureData && colorNumber >= 0 &&
        colorNumber < static_cast<int>(colorPictureData->colorList.size()))
        return colorPictureData->colorList[static_cast<std::size_t>(colorNumber)];
    return Engine::Color::White();
}

// The position in the result is the piece number used in the record. Children without a
// PicturePart take no number: part, decoration, part gives pieces 0 and 1. A bad index or an unset
// picture gives an empty list, so callers simply loop zero times.
std::vector<PicturePart*> ColorPictureSession::Parts(std::size_t index) const {
    std::vector<PicturePart*> parts;
    Engine::GameObject* picture = index < pictureList.size() ? pictureList[index].Get() : nullptr;
    if (!picture)
        return parts;
    Engine::Transform* t = picture->GetTransform();
    for (int k = 0; k < t->ChildCount(); ++k)
        if (PicturePart* part = t->GetChild(k)->GetGameObject()->GetComponent<PicturePart>())
            parts.push_back(part);
    return parts;
}

// Reads the children afresh on each call. The order is the child order, which BuildPalette creates
// by adding one copy per colour.
std::vector<ColorChoose*> ColorPictureSession::Swatches() const {
    std::vector<ColorChoose*> swatches;
    if (Engine::Transform* palette = spawnTrans.Get())
        for (int i = 0; i < palette->ChildCount(); ++i)
            if (ColorChoose* swatch = palette->GetChild(i)->GetGameObject()->GetComponent<ColorChoose>())
                swatches.push_back(swatch);
    return swatches;
}

// The old tween is killed before its handle is overwritten. Otherwise two quick colour picks would
// leave two jumps pulling at the same button, the first with no handle left to stop it.
void ColorPictureSession::Keep(Engine::Tween::Handle& slot, Engine::Tween::Handle tween) {
    slot.Kill();
    slot = tween;
    slot.SetTarget(this, Life());
}

void ColorPictureSession::Flash(float time, float delay, std::function<void()> callback) {
    // The callers' lambdas capture a plain this. Testing self before the call is what keeps them
    // from running on a component that is already gone, so new delayed work should go through here
    // or carry the same test.
    Engine::Ref<ColorPictureSession> self = this;
    auto guarded = [self, callback = std::move(callback)] {
        // The flash belongs to the screen; the book may be closed before it covers the screen.
        if (self && callback)
            callback();
    };
    if (FlashScreen* flash = FlashScreen::Instance()) {
        flash->Flash(time, delay, guarded);
        return;
    }
    // Without a flash the change still waits for the current event to reach every listener (a
    // picture's parts blank themselves when a picture is chosen, before it gets its colours).
    Engine::Tween::DelayedCall(0, guarded).SetTarget(this, Life());
}

// The palette is loaded before PrepareRecords runs, because its size is the limit for valid saved
// colour numbers.
void ColorPictureSession::OnStart() {
    if (DataManager* data = DataManager::Instance()) {
        data->LoadColorPictureData();
        colorPictureData = data->GetColorPictureData();
    } else {
        // Without a DataManager the table is loaded directly, so the book can also run in a scene
        // that has no manager.
        colorPictureData = ContentTable::Load<ColorPictureData>(ColorPictureData::kAssetName);
    }
    if (!colorPictureData || colorPictureData->colorList.empty())
        Engine::Log::Error("[ColorPicture] the palette '" + std::string(ColorPictureData::kAssetName) +
                           "' has no colours");

    // Setup gaps are gathered into a single log line and the start goes on. Later steps test their
    // references and leave out what is not set.
    std::string missing;
    if (!menuMode || !playMode || !completeUI)
        missing += " menuMode/playMode/completeUI";
    if (!pictureFrame || !movePos || !spawnTrans || !buttonMovePos)
        missing += " pictureFrame/movePos/spawnTrans/buttonMovePos";
    if (!confirmButton || !resetMenuButton || !resetIngameButton || !nextButton || !previousButton)
        missing += " a button";
    if (!colorChoose)
        missing += " colorChoose";
    if (pictureList.size() != pictureLibList.size())
        missing += " pictureLibList (one thumbnail per picture)";
    if (!missing.empty())
        Engine::Log::Error("[ColorPicture] '" + gameObject->Path() + "': not set:" + missing);

    Wire(confirmButton, Engine::MakeCallback(this, &ColorPictureSession::OnConfirmClick));
    Wire(resetMenuButton, Engine::MakeCallback(this, &ColorPictureSession::OnResetMenuClick));
    Wire(resetIngameButton, Engine::MakeCallback(this, &ColorPictureSession::OnResetIngameClick));
    Wire(nextButton, Engine::MakeCallback(this, &ColorPictureSession::OnNextClick));
    Wire(previousButton, Engine::MakeCallback(this, &ColorPictureSession::OnPreviousClick));

    // The frame's home has to be recorded before the first confirm, which moves the frame under
    // movePos. PutFrameBack restores exactly these three values.
    if (Engine::Transform* frame = pictureFrame.Get()) {
        frameStartPos = frame->Position();
        frameStartParent = frame->Parent();
        frameStartIndex = frame->GetSiblingIndex();
    }

    auto& events = QFX::EventDispatcher::Instance();
    events.RegisterListener<EventKey::OnChangeColor>(
        Engine::MakeCallback(this, &ColorPictureSession::OnChangeColor));
    events.RegisterListener<EventKey::OnPictureClick>(
        Engine::MakeCallback(this, &ColorPictureSession::OnPictureClick));
    // Tells OnDestroy that the two listeners were really added, so it does not try to remove them
    // from an object whose OnStart never ran.
    listening = true;

    Engine::Ref<ColorPictureSession> self = this;
    // Fires 0.25 seconds later, when PrepareRecords below has already filled or repaired the
    // record. Painting from an empty record would do nothing.
    Keep(thumbnailCall, Engine::Tween::DelayedCall(ThumbnailDelay, [self] {
             if (self)
                 self->ColorThumbnails();
         }));

    PrepareRecords();
    Engine::Log::Info("Set picture data");
    QFX::Tutorial::IdleHint::Attach(gameObject, [this] { return NextHint(); });
}

// Builds a layout of colour numbers from the parts in the scene, then creates the record from it
// or fits an existing record to it.
void ColorPictureSession::PrepareRecords() {
    PictureRecords::Layout book;
    for (std::size_t i = 0; i < pictureList.size(); ++i) {
        // The row is added before the parts are read, so an unset picture still gets an empty one.
        // Three pictures with the second unset might give rows of 5, 0 and 7 numbers, and the
        // third stays at index 2.
        std::vector<int>& colors = book.emplace_back();
        for (PicturePart* part : Parts(i))
            colors.push_back(part->idColor);
    }
    std::vector<Picture>& saved = Saved();
    // An empty record means that nothing has been stored for this book yet, so there is nothing to
    // repair.
    if (saved.empty()) {
        saved = PictureRecords::Create(book);
        return;
    }
    // Without a palette every colour number is kept as it is; the pictures then show white.
    const int paletteSize = colorPictureData && !colorPictureData->colorList.empty()
                                ? static_cast<int>(colorPictureData->colorList.size())
                                : INT_MAX;
    // Repair works on the live record and returns a description of what did not fit. An empty text
    // means that there is nothing to report.
    const std::string wrong = PictureRecords::Repair(saved, book, paletteSize);
    if (!wrong.empty())
        Engine::Log::Warning("[ColorPicture] the saved colours did not fit the book (" + wrong +
                             "); repaired, kept at the next save");
}

// Undoes OnStart step by step. The delayed calls and jumps are stopped first, and each button or
// event hooked up in OnStart needs its counterpart here.
void ColorPictureSession::OnDestroy() {
    thumbnailCall.Kill();
    rewardCall.Kill();
    confirmJump.Kill();
    frameJump.Kill();
    Unwire(confirmButton, Engine::MakeCallback(this, &ColorPictureSession::OnConfirmClick));
    Unwire(resetMenuButton, Engine::MakeCallback(this, &ColorPictureSession::OnResetMenuClick));
    Unwire(resetIngameButton, Engine::MakeCallback(this, &ColorPictureSession::OnResetIngameClick));
    Unwire(nextButton, Engine::MakeCallback(this, &ColorPictureSession::OnNextClick));
    Unwire(previousButton, Engine::MakeCallback(this, &ColorPictureSession::OnPreviousClick));
    if (listening) {
        auto& events = QFX::EventDispatcher::Instance();
        events.RemoveListener<EventKey::OnChangeColor>(
            Engine::MakeCallback(this, &ColorPictureSession::OnChangeColor));
        events.RemoveListener<EventKey::OnPictureClick>(
            Engine::MakeCallback(this, &ColorPictureSession::OnPictureClick));
        listening = false;
    }
}

// Reads the record, not the parts, so it shows confirmed colours and any resets. It runs shortly
// after the start and again on each return to the menu.
void ColorPictureSession::ColorThumbnails() {
    const std::vector<Picture>& saved = Saved();
    if (saved.empty())
        return;
    Engine::Log::Info("Picture Count: " + std::to_string(saved.size()));
    Engine::Log::Info("Load Data");
    for (std::size_t i = 0; i < pictureLibList.size() && i < saved.size(); ++i) {
        Engine::GameObject* thumbnail = pictureLibList[i].Get();
        if (!thumbnail)
            continue;
        Engine::Transform* t = thumbnail->GetTransform();
        const auto& pieces = saved[i].picturePiece;
        std::string shown;
        // Child k takes piece k, and the loop ends at the shorter of the two: 6 children and 4
        // pieces paint the first 4. A child without an Image is not painted but still uses up its
        // number.
        for (int k = 0; k < t->ChildCount() && k < static_cast<int>(pieces.size()); ++k) {
            const int number = pieces[static_cast<std::size_t>(k)].idColor;
            if (auto* image = t->GetChild(k)->GetGameObject()->GetComponent<Engine::UI::Image>())
                image->color = PaletteColor(number);
            if (k)
                shown += ',';
            shown += std::to_string(number);
        }
        // Which colours each thumbnail shows, for a person or a script reading the log.
        Engine::Log::Info("Thumbnail " + std::to_string(i) + ": " + shown);
    }
}

// Runs when the first picture is opened, and the swatches then serve all pictures. hasInit is set
// before the checks, so later calls return at once even if nothing could be built.
void ColorPictureSession::BuildPalette() {
    if (hasInit)
        return;
    hasInit = true;
    ColorChoose* swatchTemplate = colorChoose.Get();
    if (!colorPictureData || !swatchTemplate || !spawnTrans)
        return;
    const auto& colors = colorPictureData->colorList;
    const auto& sprites = colorPictureData->colorSpriteList;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        Engine::GameObject* made =
            Engine::ObjectLoader::Instantiate(*swatchTemplate->GetGameObject(), spawnTrans.Get());
        ColorChoose* swatch = made ? made->GetComponent<ColorChoose>() : nullptr;
        if (!swatch) {
            Engine::Log::Error("[ColorPicture] the swatch template could not be copied");
            return;
        }
        made->SetName("Color_" + std::to_string(i));
        // At least one column, since a setting of 0 would divide by zero below. With 3 columns and
        // a spacing of 140, swatch 5 gets column 2 and row 1, so it sits at (280, -140); y is
        // negated to make the rows run downwards.
        const int columns = std::max(1, paletteColumns);
        const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        if (Engine::RectTransform* r = made->GetRectTransform())
            r->SetAnchoredPosition(
                {static_cast<float>(col) * paletteSpacing.x, -static_cast<float>(row) * paletteSpacing.y});
        // The copy is switched on explicitly, so the template itself can stay inactive in the
        // scene.
        made->SetActive(true);
        // The loop index becomes the colour number, which is also the number stored in the record.
        // The sprite list may be shorter than the colour list; the swatches past its end get a
        // null sprite.
        swatch->Setup(static_cast<int>(i), colors[i], i < sprites.size() ? sprites[i] : nullptr);
    }
}

// The index is not checked here: OnPictureClick tests the range first and OnNextClick wraps it.
// The old picture is hidden before the new one is shown, so choosing the same picture again leaves
// it visible.
void ColorPictureSession::ShowPicture(int index) {
    SetActive(currentPicture, false);
    pictureIndex = index;
    currentPicture = pictureList[static_cast<std::size_t>(index)];
    SetActive(currentPicture, true);
}

void ColorPictureSession::OpenPicture(int index) {
    const std::vector<Picture>& saved = Saved();
    const std::vector<PicturePart*> parts = Parts(static_cast<std::size_t>(index));
    const auto* pieces = static_cast<std::size_t>(index) < saved.size()
                             ? &saved[static_cast<std::size_t>(index)].picturePiece
                             : nullptr;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        // A part with no saved piece gets number 0, the one the hints treat as blank. Colour and
        // number are passed together so that OnConfirmClick can later read the number back from
        // the part.
        const int number = pieces && k < pieces->size() ? (*pieces)[k].idColor : 0;
        parts[k]->ShowColor(number, PaletteColor(number));
        parts[k]->canClick = true;
    }
    // Sends the idle hint back to pointing at a swatch for the newly opened picture.
    colorChosen = false;
}

void ColorPictureSession::OnPictureClick(const EventKey::OnPictureClick& data) {
    const int id = data.id;
    // Rejects a bad number before the flash begins, so the menu stays as it was and ShowPicture
    // can index the list without a test.
    if (id < 0 || id >= static_cast<int>(pictureList.size()) || !pictureList[static_cast<std::size_t>(id)]) {
        Engine::Log::Error("[ColorPicture] no picture " + std::to_string(id) + " in '" + gameObject->Path() +
                           "'");
        return;
    }
    // The id is captured by value because the event data is only a reference and the callback may
    // run after the event is over.
    Flash(OpenFlash, 0, [this, id] {
        if (SoundManager* sound = SoundManager::Instance())
            sound->PlayColorPicture();
        SetActive(menuMode, false);
        SetActive(playMode, true);
        ShowPicture(id);
        // The swatches must exist before the intro below asks for the first one. OpenPicture comes
        // after the event, as the parts blank themselves on it and would otherwise lose their
        // saved colours.
        BuildPalette();
        OpenPicture(id);
        // The guide plays for the first picture opened in this session object. With no swatch it
        // receives null and moves straight on to the frame.
        if (isNew) {
            isNew = false;
            if (ColorPictureTut* tut = colorPictureTut.Get()) {
                const std::vector<ColorChoose*> swatches = Swatches();
                tut->PlayIntro(swatches.empty() ? nullptr : swatches.front()->GetTransform(),
                               pictureFrame.Get());
            }
        }
    });
}

void ColorPictureSession::OnChangeColor(const EventKey::OnChangeColor&) {
    // Set before the button is tested, because NextHint relies on it even when there is no button
    // to move.
    colorChosen = true;
    Engine::Transform* button = confirmButton ? confirmButton->GetTransform() : nullptr;
    if (!button || !buttonMovePos)
        return;
    // Each pick starts the jump again from wherever the button is at that moment, and Keep drops a
    // jump still under way.
    Keep(confirmJump,
         Engine::Tween::JumpMove(button, buttonMovePos->Position(), ConfirmJumpPower, 1, ConfirmJumpTime));
}

void ColorPictureSession::OnResetIngameClick() {
    // The index is taken at the press, so the reset hits the picture that was open then, even if
    // pictureIndex changes before the callback runs.
    const int index = pictureIndex;
    Engine::Log::Info("[ColorPicture] picture " + std::to_string(index) + " is made blank");
    Flash(ResetFlash, ResetDelay, [this, index] {
        std::vector<Picture>& saved = Saved();
        const std::vector<PicturePart*> parts = Parts(static_cast<std::size_t>(index));
        for (std::size_t k = 0; k < parts.size(); ++k) {
            parts[k]->ShowColor(0, Engine::Color::White());
            // The record is blanked along with the part, so this reset needs no confirm. A part
            // without a saved piece is still painted white.
            if (static_cast<std::size_t>(index) < saved.size()) {
                auto& pieces = saved[static_cast<std::size_t>(index)].picturePiece;
                if (k < pieces.size())
                    pieces[k] = {.idPiece = static_cast<int>(k), .idColor = 0};
            }
        }
    });
}

// Clears the record of all pictures at once and leaves only the repainting to the flash. A picture
// opened in between therefore already loads blank. The play view's own reset changes record and
// screen together inside its callback.
void ColorPictureSession::OnResetMenuClick() {
    for (Picture& picture : Saved())
        for (std::size_t k = 0; k < picture.picturePiece.size(); ++k)
            picture.picturePiece[k] = {.idPiece = static_cast<int>(k), .idColor = 0};
    Flash(ResetFlash, ResetDelay, [this] {
        for (const auto& thumbnail : pictureLibList) {
            if (!thumbnail)
                continue;
            Engine::Transform* t = thumbnail->GetTransform();
            for (int k = 0; k < t->ChildCount(); ++k)
                if (auto* image = t->GetChild(k)->GetGameObject()->GetComponent<Engine::UI::Image>())
                    image->color = Engine::Color::White();
        }
    });
}

void ColorPictureSession::OnConfirmClick() {
    const std::size_t index = static_cast<std::size_t>(pictureIndex);
    std::vector<Picture>& saved = Saved();
    // The record is filled before OnConfirmClick is dispatched, so a listener that reads or saves
    // it gets the new colours. Only pieces that exist on both sides are copied.
    if (index < saved.size()) {
        auto& pieces = saved[index].picturePiece;
        const std::vector<PicturePart*> parts = Parts(index);
        for (std::size_t k = 0; k < parts.size() && k < pieces.size(); ++k)
            pieces[k] = {.idPiece = static_cast<int>(k), .idColor = parts[k]->idColor};
    }
    QFX::EventDispatcher::Instance().Dispatch<EventKey::OnConfirmClick>();
    Flash(ConfirmFlash, 0, [this] {
        SetActive(completeUI, true);
        SetActive(playMode, false);
        if (CharacterAnimation* cub = borrik.Get())
            cub->PlayHappyAnim();
        Engine::Transform* frame = pictureFrame.Get();
        Engine::Transform* target = movePos.Get();
        if (frame && target) {
            frame->SetParent(target, true);
            // Local scale is relative to the parent, so it is set after the frame has moved under
            // movePos.
            frame->SetLocalScale({FrameScale, FrameScale, 1});
            Keep(frameJump,
                 Engine::Tween::JumpMove(frame, target->Position(), FrameJumpPower, 1, FrameJumpTime));
        }
        if (EffectManager* effects = EffectManager::Instance())
            effects->PlayCompleteEffect();
        // The finished picture earns this game's coins once the child has seen it framed.
        Engine::Ref<ColorPictureSession> self = this;
        // Waits 1.5 seconds in a slot of its own. The next and previous buttons kill it, so the
        // panel cannot open over another picture or the menu.
        Keep(rewardCall, Engine::Tween::DelayedCall(RewardDelay, [self] {
                 if (self)
                     HUDSystem::Instance()->Show<RewardPanel>({}, HUDSystem::ShowType::KeepCurrent);
             }));
    });
}

// The jump is stopped first, or it would go on pulling the frame away. The parent comes before the
// sibling index, which only has meaning among that parent's children. Calling this with the frame
// already at home changes nothing visible.
void ColorPictureSession::PutFrameBack() {
    frameJump.Kill();
    Engine::Transform* frame = pictureFrame.Get();
    if (!frame)
        return;
    frame->SetParent(frameStartParent.Get(), true);
    frame->SetSiblingIndex(frameStartIndex);
    frame->SetPosition(frameStartPos);
    frame->SetLocalScale({1, 1, 1});
}

// Does nothing when no ad is ready, so changing the view never waits for one. The analytics call
// is made whatever result the ad callback receives.
void ColorPictureSession::OfferInterstitial() {
    QFX::Ads::AdsManager* ads = QFX::Ads::AdsManager::Instance();
    if (ads && ads->HasInters())
        ads->ShowInterstitial([](bool) { GameAnalytics::GetAdsInterAnalytic(SessionName); });
}

void ColorPictureSession::OnNextClick() {
    rewardCall.Kill();
    if (pictureList.empty())
        return;
    // Wraps after the last picture: with 5 pictures, index 4 gives (4 + 1) % 5 = 0. The empty test
    // above also keeps this from dividing by zero.
    const int next = (pictureIndex + 1) % static_cast<int>(pictureList.size());
    Flash(OpenFlash, 0, [this, next] {
        SetActive(currentPicture, false);
        // The frame goes home before the play view comes back, so the next picture is coloured at
        // full size and in its usual place.
        PutFrameBack();
        SetActive(completeUI, false);
        SetActive(playMode, true);
        ShowPicture(next);
        OpenPicture(next);
        OfferInterstitial();
    });
}

// Changes the view at once, without a flash. The thumbnails are repainted from the record, so the
// picture just confirmed appears in the menu with its new colours.
void ColorPictureSession::OnPreviousClick() {
    rewardCall.Kill();
    PutFrameBack();
    SetActive(completeUI, false);
    SetActive(menuMode, true);
    SetActive(currentPicture, false);
    ColorThumbnails();
    OfferInterstitial();
}

namespace {
// Active in the hierarchy also means that the parents are active, so an object under a hidden view
// does not count as shown.
bool Shown(const Engine::Ref<Engine::GameObject>& object) {
    return object && object->ActiveInHierarchy();
}
std::optional<QFX::Tutorial::HintAction> TapButton(const Engine::Ref<ButtonBase>& button) {
    if (!button || !button->GetGameObject()->ActiveInHierarchy())
        return std::nullopt;
    return QFX::Tutorial::HintAction::TapOn(button->GetComponent<Engine::UI::Image>());
}
} // namespace

// Tests the views in a fixed order: guide, finished view, menu, play. The first one showing
// decides the answer, and an empty result means that no hand is shown for now.
std::optional<QFX::Tutorial::HintAction> ColorPictureSession::NextHint() const {
    using QFX::Tutorial::HintAction;
    if (ColorPictureTut* tut = colorPictureTut.Get(); tut && tut->GetGameObject()->ActiveInHierarchy())
        return std::nullopt;
    if (Shown(completeUI)) {
        // The coin reward comes up over the finished picture: closing it pays the coins.
        if (RewardPanel* reward =
                Engine::Runtime::Current().Scenes().FindFirstObjectOfType<RewardPanel>(false);
            reward && reward->GetGameObject()->ActiveInHierarchy()) {
            // While the reward panel is up, its close button is the only answer. If that button is
            // hidden there is no hint at all, instead of one for the next button behind the panel.
            std::optional<HintAction> close = TapButton(reward->closeButton);
            if (close)
                close->onPanel = true;
            return close;
        }
        return TapButton(nextButton);
    }
    if (Shown(menuMode)) {
        for (PictureChoose* picture : menuMode->GetComponentsInChildren<PictureChoose>())
            if (picture->canClick)
                return HintAction::TapOn(picture->GetComponent<Engine::UI::Image>());
        return std::nullopt;
    }
    if (!Shown(playMode) || !currentPicture)
        return std::nullopt;
    if (!colorChosen) {
        // The first colour that is not the blank one.
        for (ColorChoose* swatch : Swatches())
            if (swatch->id != 0 && swatch->GetGameObject()->ActiveInHierarchy())
                return HintAction::TapOn(swatch->GetComponent<Engine::UI::Image>());
        return std::nullopt;
    }
    // A blank region, where no region drawn above it takes the tap first.
    const std::vector<PicturePart*> parts = Parts(static_cast<std::size_t>(pictureIndex));
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (!parts[k]->canClick || parts[k]->idColor != 0)
            continue;
        // Parts come in child order, and those with a higher index lie on top. With five parts and
        // k = 1, a point hit by part 2, 3 or 4 is refused, as the tap would colour that part
        // instead.
        const auto uncovered = [&parts, k](Engine::Vector3 p) {
            for (std::size_t above = k + 1; above < parts.size(); ++above)
                if (const Engine::UI::Image* image = parts[above]->GetComponent<Engine::UI::Image>();
                    image && image->HitTest(p))
                    return false;
            return true;
        };
        return HintAction::TapOn(parts[k]->GetComponent<Engine::UI::Image>(), uncovered);
    }
    // Reached when no part that takes taps is blank any more.
    return TapButton(confirmButton);
}
