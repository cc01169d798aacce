#pragma once
// The colouring book. The child picks a picture from a menu of thumbnails, picks a colour from the
// palette and taps the picture's regions to fill them. Confirming saves the picture's colours in the
// player record and shows it framed beside Borrik; from there the child goes on to the next picture
// or back to the menu. The book never ends by itself: the menu's return button closes it.

#include "Engine/Content/RefCodec.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Handle.h"
#include "Game/Script/Data/Picture.h"
#include "Game/Script/Session/ColorPictureSession/ColorChoose.h"
#include "Game/Script/Session/ColorPictureSession/ColorPictureTut.h"
#include "Game/Script/Session/ColorPictureSession/PicturePart.h"
#include "Game/Script/SkeletalAnimation/CharacterAnimation.h"
#include "QFXLib/HUDSystem/Button/ButtonBase.h"
#include "QFXLib/Interface/EventKey.h"
#include "QFXLib/Tutorial/Scripts/HintAction.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

struct ColorPictureData;

class ColorPictureSession : public Engine::Component {
public:
    static constexpr std::string_view SessionName = "Color_Picture_Session";
    static constexpr float ThumbnailDelay = 0.25f;
    static constexpr float OpenFlash = 1, ConfirmFlash = 0.5f, ResetFlash = 0.5f, ResetDelay = 0.2f;
    static constexpr float ConfirmJumpPower = 1, ConfirmJumpTime = 0.75f;
    static constexpr float FrameScale = 0.425f, FrameJumpPower = 2, FrameJumpTime = 0.5f;
    static constexpr float RewardDelay = 1.5f;

    Engine::Ref<Engine::GameObject> menuMode;
    Engine::Ref<Engine::GameObject> playMode;
    Engine::Ref<Engine::Transform> pictureFrame;
    Engine::Ref<Engine::Transform> spawnTrans;
    Engine::Ref<Engine::Transform> buttonMovePos;
    Engine::Ref<ButtonBase> confirmButton, resetMenuButton, resetIngameButton, nextButton, previousButton;
    Engine::Ref<ColorChoose> colorChoose; // the swatch template
    std::vector<Engine::Ref<Engine::GameObject>> pictureList;
    std::vector<Engine::Ref<Engine::GameObject>> pictureLibList;
    Engine::Ref<Engine::GameObject> completeUI;
    Engine::Ref<Engine::Transform> movePos;
    Engine::Ref<CharacterAnimation> borrik;
    Engine::Ref<ColorPictureTut> colorPictureTut;
    // How the swatches are laid out under spawnTrans: rows of paletteColumns, paletteSpacing apart
    // (canvas units), the first at spawnTrans itself.
    int paletteColumns = 3;
    Engine::Vector2 paletteSpacing{140, 140};

    Engine::Vector3 frameStartPos;
    Engine::Ref<Engine::Transform> frameStartParent;
    int frameStartIndex = 0;
    Engine::Ref<Engine::GameObject> currentPicture;
    int pictureIndex = 0;
    std::shared_ptr<ColorPictureData> colorPictureData;
    bool hasInit = false;
    bool isNew = true;

    static void Describe(Engine::Fields<ColorPictureSession>& f);

    void OnChangeColor(const EventKey::OnChangeColor& data);
    void OnPictureClick(const EventKey::OnPictureClick& data);
    void OnConfirmClick();
    void OnResetMenuClick();
    void OnResetIngameClick();
    void OnNextClick();
    void OnPreviousClick();

    // Paints every thumbnail with its picture's saved colours.
    void ColorThumbnails();
    // The palette colour of a colour number (white for a number the palette does not have).
    Engine::Color PaletteColor(int colorNumber) const;
    // The parts of picture `index`, in order.
    std::vector<PicturePart*> Parts(std::size_t index) const;
    // The swatches built under spawnTrans, in palette order.
    std::vector<ColorChoose*> Swatches() const;

    // What the idle hint's hand shows now: a picture of the menu; a colour, then each region still
    // blank; the confirm button once every region has a colour; the next picture after confirming.
    // Nothing while the first-time guide shows the way itself.
    std::optional<QFX::Tutorial::HintAction> NextHint() const;

    std::string_view TypeName() const override { return "ColorPictureSession"; }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    std::vector<Picture>& Saved() const;
    void PrepareRecords();
    void ShowPicture(int index);
    // Gives the picture's parts their saved colours and lets them take taps.
    void OpenPicture(int index);
    void BuildPalette();
    void PutFrameBack();
    void OfferInterstitial();
    void Flash(float time, float delay, std::function<void()> callback);
    void Keep(Engine::Tween::Handle& slot, Engine::Tween::Handle tween);

    Engine::Tween::Handle thumbnailCall, rewardCall, confirmJump, frameJump;
    bool colorChosen = false; // a colour has been picked since the picture was opened
    bool listening = false;
};
