#pragma once
// The colour-the-items game with the teacher Pelko. It alternates two phases without end: learning
// (a colour is shown and named, and the child taps the three cards to see three things of that
// colour) and the quiz (the cards show things of three different colours, hop to new places, and the
// child taps the one of the shown colour). Every third right answer brings a gift box; its reward
// flies into the collection, and an interstitial may follow. The fairy points at the right card
// when the child hesitates. The first-time tutorial comes first; the menu's return button ends the
// game, which leaves no tween or listener behind.

#include "Engine/Audio/AudioClip.h"
#include "Engine/Content/Assets.h"
#include "Engine/Content/RefCodec.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Handle.h"
#include "Engine/Tween/HandleList.h"
#include "Game/Script/Data/ColorItemData.h"
#include "QFXLib/Interface/EventKey.h"
#include "QFXLib/Tutorial/Scripts/HintAction.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine::UI {
class Image;
}
class ButtonBase;
class CollectionPanel;
class ItemReward;
class MixColorTut;
class PictureItem;
class TeacherPelkoAnimation;

class ColorItemSession : public Engine::Component {
public:
    static constexpr const char* SessionName = "Color_Item";
    static constexpr const char* CollectionPanelPath = "UI/CollectionPanel";
    static constexpr int GiftEvery = 3;
    static constexpr int LastSpokenColor = 8;
    static constexpr float FirstPhaseDelay = 0.1f;
    static constexpr float SpeakDelay = 2;
    static constexpr float QuizDelay = 2;
    static constexpr float JumpDelay = 0.1f, JumpSeconds = 0.5f, JumpPower = 1;
    static constexpr float FairyDelay = 5, FairyRepeat = 5;
    static constexpr float CorrectVoiceDelay = 1, NextPhaseDelay = 1;
    static constexpr float GiftInDelay = 0.5f, GiftInSeconds = 0.5f, GiftOutY = 20;

    Engine::Ref<TeacherPelkoAnimation> pelkoAnimation;
    std::vector<Engine::Ref<PictureItem>> pictureItem;
    std::vector<int> indexList;
    Engine::Ref<Engine::UI::Image> colorImage;
    Engine::Ref<Engine::GameObject> giftPanel;
    Engine::Ref<Engine::Transform> giftTrans;
    Engine::Ref<ItemReward> itemReward;
    std::vector<std::shared_ptr<Engine::Sprite>> rewardSprite;
    Engine::Ref<MixColorTut> colorTut;
    Engine::Ref<Engine::Transform> fairyPos;
    Engine::Ref<ButtonBase> collectionButton;
    std::shared_ptr<Engine::AudioClip> quizVoice; // asks for the thing of the shown colour

    // Run time.
    std::shared_ptr<ColorItemData> colorItemData;
    std::vector<int> index;
    std::vector<int> randomIndex;
    std::vector<Engine::Vector3> pictureItemPos;
    std::vector<int> randomList;
    int currentColor = -1;
    int targetId = 0;
    bool isRandom = false;
    int countItem = 0;
    int adsCount = 0;
    Engine::Vector3 rewardStartPos;
    Engine::Tween::Handle delayTween;
    Engine::Ref<CollectionPanel> collectionPanel;

    // One colour number per card, never the same twice.
    void RandomColor();
    void InitPicture();
    void InitRandomPicture();
    void OnItemClick(const EventKey::OnItemClick& data);
    void OnGiftClick();
    void OnCompleteTut();
    void OnCollectionClick();
    // The card that shows the colour being learnt in the quiz (the fairy's target).
    PictureItem* TargetCard() const;

    // What the idle hint's hand shows now: the first-time guide's confirm button, the next card to
    // reveal, the card of the shown colour in the quiz, or the gift box.
    std::optional<QFX::Tutorial::HintAction> NextHint() const;

    static void Describe(Engine::Fields<ColorItemSession>& f);
    std::string_view TypeName() const override { return "ColorItemSession"; }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    std::string Check() const;
    void CreateCollectionPanel();
    void RightAnswer(PictureItem* card);
    void WrongAnswer();
    void ShowGift();
    void RewardLanded(std::shared_ptr<Engine::Sprite> sprite);
    void RewardCollected(std::shared_ptr<Engine::Sprite> sprite);
    void AfterGift();
    void Keep(Engine::Tween::Handle h);
    void Later(float seconds, std::function<void()> call);

    Engine::Tween::HandleList steps; // voices, jumps, phase changes, the gift's flight
    std::vector<int> colorPool;      // indexList without repeats
    bool started = false;
    bool listeningItems = false;
    bool listening = false;
    bool opening = false; // a gift is being opened
};
