// The colouring book built from its session template inside a screen canvas and played with the
// pointer: pictures open from their thumbnails, swatches pick colours, taps fill the region under the
// finger (and only where that region is drawn), confirm saves into the player record, and the resets,
// next and previous do what the child expects. Without a screen flash in the scene the changes happen
// at once.

#include "Game/Script/Session/ColorPictureSession/ColorPictureSession.h"

#include "DefaultAssets/Data/LocalDataManager.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Testing/Harness.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Game/Script/Data/ColorPictureData.h"
#include "Game/Script/Item/FlashScreen.h"
#include "Game/Script/Manager/DataManager.h"
#include "Game/Script/Manager/GameManager.h"
#include "Game/Script/Session/ColorPictureSession/ColorChoose.h"
#include "Game/Script/Session/ColorPictureSession/PictureChoose.h"
#include "Game/Script/Session/ColorPictureSession/PicturePart.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// Plays the colouring book through taps and then checks one colour in three places: the part in
// the frame, the thumbnail in the menu and the saved record. The fixture starts a harness with the
// two managers; Build instantiates the session separately, so a test can first put a screen flash
// or an old record in place. From there the helpers follow the child's path: Open, Pick, Paint,
// Confirm. Each of them lets frames pass after its tap, because the checks read the state straight
// afterwards.
const std::string Root = "Canvas/ColorPicture/";

// A point of the house drawing (its own pixels, y down) as a world point of the frame.
Engine::Vector2 House(float sx, float sy) {
    // The drawing's point (350, 280) lands on (-230, 20) before the division by 108, and y is
    // flipped. House(350, 200) gives (-230 / 108, 100 / 108), about (-2.13, 0.93). The offsets are
    // fixed here, so a frame moved on the canvas needs new ones.
    return {(-230 + sx - 350) / 108.0f, (20 + 280 - sy) / 108.0f};
}
const Engine::Vector2 Roof = House(350, 200), Wall = House(170, 460), Door = House(350, 420);
// These numbers index Parts(0), the saved picturePiece list and the children of the house's
// thumbnail alike, so a new part order in the house has to be followed here.
constexpr std::size_t RoofPart = 3, WallPart = 2, DoorPart = 4;

// A colour tween ends on its colour up to rounding.
testing::AssertionResult Same(Engine::Color a, Engine::Color b) {
    // The largest difference over the four channels decides, so one channel off by 0.001 or more
    // fails even when the other three match.
    const float d =
        std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
    if (d < 1e-3f)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") is not (" << b.r << ", " << b.g
           << ", " << b.b << ", " << b.a << ")";
}

struct ColorPictureTest : testing::Test {
    std::unique_ptr<Engine::Testing::Harness> h;
    Engine::GameObject* root = nullptr;
    // Counts OnPictureClick events through the listener that Build registers, which tells an
    // ignored second tap from a second opening.
    int opened = 0;

    void SetUp() override { Start(); }
    void Start() {
        h = std::make_unique<Engine::Testing::Harness>();
        Engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        Engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
    }
    void Build() {
        Engine::GameObject* canvas = Engine::GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<Engine::UI::Canvas>();
        root = h->Instantiate("Sessions/ColorPicture", canvas->GetTransform());
        ASSERT_NE(root, nullptr);
        // This listener belongs to the test and stays registered when the session's root is
        // destroyed, so a test that counts listeners has to allow for it.
        QFX::EventDispatcher::Instance().RegisterListener<EventKey::OnPictureClick>(
            [this](const EventKey::OnPictureClick&) { ++opened; });
        h->Step();
        h->Seconds(0.3f);
    }
    // Ends the harness while the fixture still exists, since the listener from Build captured this
    // and writes to opened.
    void TearDown() override { h.reset(); }

    ColorPictureSession* Session() { return root->GetComponent<ColorPictureSession>(); }
    // Returns a reference to the live record, so a test can overwrite it before Build as well as
    // read it afterwards.
    std::vector<Picture>& Saved() { return LocalDataManager::Instance()->userData.picture; }
    // One number stands for a colour in colorList, in idColor, in the name of the Color_ button
    // and in Swatches(). The index is not checked, so n must lie within colorList.
    Engine::Color Palette(int n) {
        return Session()->colorPictureData->colorList[static_cast<std::size_t>(n)];
    }
    PicturePart* Part(std::size_t picture, std::size_t k) { return Session()->Parts(picture)[k]; }
    Engine::Color Shown(std::size_t picture, std::size_t k) { return Part(picture, k)->image->color; }
    // Finds the image by child position: child k of the picture's button has to be the one for
    // part k.
    Engine::Color Thumb(const std::string& name, int k) {
        return h->Find(Root + "MenuMode/Pictures/" + name)
            ->GetTransform()
            ->GetChild(k)
            ->GetGameObject()
            ->GetComponent<Engine::UI::Image>()
            ->color;
    }
    // Two frames are enough while no FlashScreen is in the scene. The test with a flash taps the
    // thumbnail itself and waits longer.
    void Open(const std::string& name) {
        h->TapObject(Root + "MenuMode/Pictures/" + name);
        h->Step(2);
    }
    void Pick(int color) {
        h->TapObject(Root + "PlayMode/Palette/Color_" + std::to_string(color));
        h->Step();
    }
    // The fill is a tween, so 1.1 seconds pass before a colour is read; a shorter wait could catch
    // a blend of the old and the new colour.
    void Paint(Engine::Vector2 at) {
        h->Tap(at);
        h->Seconds(1.1f);
    }
    void Confirm() {
        h->TapObject(Root + "PlayMode/ConfirmButton");
        h->Step(2);
    }
};

TEST_F(ColorPictureTest, AFirstStartMakesTheRecordFromTheTemplatesAndTheThumbnailsShowIt) {
    Build();
    // The sizes here and inside the loop are asserted, not just expected, because the loops index
    // Saved() and Parts() side by side and would otherwise read past the shorter one.
    ASSERT_EQ(Saved().size(), Session()->pictureList.size());
    EXPECT_GE(Saved().size(), 6u);
    for (std::size_t i = 0; i < Saved().size(); ++i) {
        ASSERT_EQ(Saved()[i].picturePiece.size(), Session()->Parts(i).size()) << "picture " << i;
        for (std::size_t k = 0; k < Saved()[i].picturePiece.size(); ++k)
            EXPECT_EQ(Saved()[i].picturePiece[k].idColor, Part(i, k)->idColor);
    }
    // The flower's stem is green in the template; the house's walls are blank.
    EXPECT_TRUE(Same(Thumb("Flower", 1), Palette(4)));
    EXPECT_TRUE(Same(Thumb("House", WallPart), Palette(0)));
    EXPECT_TRUE(h->Log().Contains("Set picture data"));
}

TEST_F(ColorPictureTest, ATapFillsTheRegionUnderTheFingerAndConfirmSavesIt) {
    Build();
    Open("House");
    ASSERT_TRUE(h->Find(Root + "PlayMode/Frame/Pictures/House")->ActiveInHierarchy());
    ASSERT_GE(Session()->Swatches().size(), 10u);
    Pick(1);
    EXPECT_TRUE(Session()->Swatches()[1]->Selected());
    Paint(Roof);
    Pick(5);
    EXPECT_FALSE(Session()->Swatches()[1]->Selected());
    // Every region's image covers the whole drawing; the wall point lies in the transparent part of the
    // roof, door and window images above it, so only the wall takes the tap.
    Paint(Wall);
    // Picture 0 is the house. Its parts already show colours 1 and 5 while the record still holds
    // 0 for the roof; the two agree only after Confirm.
    EXPECT_TRUE(Same(Shown(0, RoofPart), Palette(1)));
    EXPECT_TRUE(Same(Shown(0, WallPart), Palette(5)));
    EXPECT_TRUE(Same(Shown(0, DoorPart), Engine::Color::White()));
    EXPECT_EQ(Saved()[0].picturePiece[RoofPart].idColor, 0) << "nothing is saved before confirm";

    Confirm();
    EXPECT_EQ(Saved()[0].picturePiece[RoofPart].idColor, 1);
    EXPECT_EQ(Saved()[0].picturePiece[WallPart].idColor, 5);
    EXPECT_TRUE(h->Find(Root + "CompleteUI")->ActiveInHierarchy());
    // After confirming, the parts take no taps until a picture is opened again.
    EXPECT_FALSE(Part(0, DoorPart)->canClick);

    h->TapObject(Root + "CompleteUI/PreviousButton");
    h->Step();
    EXPECT_TRUE(h->Find(Root + "MenuMode")->ActiveInHierarchy());
    EXPECT_TRUE(Same(Thumb("House", RoofPart), Palette(1)));
    EXPECT_TRUE(Same(Thumb("House", WallPart), Palette(5)));
}

TEST_F(ColorPictureTest, APictureButtonTappedTwiceWithinTwoSecondsOpensOnce) {
    // With the screen flash the menu stays on screen for the second it takes to cover it.
    Engine::GameObject* flash = Engine::GameObject::Create("Flash", nullptr, true);
    // Alpha 0 keeps the flash invisible over the menu until it starts to cover it.
    flash->AddComponent<Engine::UI::Image>()->color = {1, 1, 1, 0};
    flash->AddComponent<FlashScreen>();
    Build();
    h->TapObject(Root + "MenuMode/Pictures/Fish");
    // The first tap falls at 0 s and the second at 0.5 s, while the menu is still up. The picture
    // is checked at 1.5 s, and canClick at 2.5 s, when the two-second block has run out.
    h->Seconds(0.5f);
    h->TapObject(Root + "MenuMode/Pictures/Fish");
    EXPECT_EQ(opened, 1);
    h->Seconds(1);
    EXPECT_TRUE(h->Find(Root + "PlayMode/Frame/Pictures/Fish")->ActiveInHierarchy());
    h->Seconds(1);
    EXPECT_TRUE(h->Find(Root + "MenuMode/Pictures/Fish")->GetComponent<PictureChoose>()->canClick);
}

TEST_F(ColorPictureTest, APartTappedBeforeAnyColourFadesToClearAndTakesTheLastColourNumber) {
    Build();
    // Set by hand with no swatch tapped, so the number and the paint come from different places:
    // the part stores 7 while its image fades to clear.
    GameManager::Instance()->currentColor = 7;
    Open("House");
    Paint(Door);
    EXPECT_TRUE(Same(Shown(0, DoorPart), Engine::Color::Clear()));
    EXPECT_EQ(Part(0, DoorPart)->idColor, 7);
}

TEST_F(ColorPictureTest, ResettingThisPictureSavesBlankColoursAtOnce) {
    Build();
    Open("House");
    Pick(3);
    Paint(Roof);
    Confirm();
    h->TapObject(Root + "CompleteUI/PreviousButton");
    // The house's thumbnail refuses taps for two seconds after an opening; 2.1 seconds get past
    // that block before it is tapped again.
    h->Seconds(2.1f);
    Open("House");
    EXPECT_TRUE(Same(Shown(0, RoofPart), Palette(3))) << "the saved colour shows again";
    h->TapObject(Root + "PlayMode/ResetButton");
    h->Step(2);
    // No Confirm comes between the reset and this check, so the reset itself has to write the
    // record.
    EXPECT_EQ(Saved()[0].picturePiece[RoofPart].idColor, 0);
    EXPECT_TRUE(Same(Shown(0, RoofPart), Engine::Color::White()));
}

TEST_F(ColorPictureTest, ResetAllBlanksTheRecordAndTheThumbnailsAndTheNextOpening) {
    Build();
    // The flower starts with a coloured stem, so it can tell blanking from a return to the
    // template: part 1 must end at 0, not at 4.
    ASSERT_EQ(Thumb("Flower", 1), Palette(4));
    h->TapObject(Root + "MenuMode/ResetAllButton");
    h->Step(2);
    for (const Picture& p : Saved())
        for (const PicturePiece& piece : p.picturePiece)
            EXPECT_EQ(piece.idColor, 0);
    EXPECT_TRUE(Same(Thumb("Flower", 1), Engine::Color::White()));
    Open("Flower");
    // Index 2 is the flower, reached by name above.
    EXPECT_TRUE(Same(Shown(2, 1), Palette(0)));
}

TEST_F(ColorPictureTest, NextAfterTheLastPictureOpensTheFirst) {
    Build();
    // Butterfly is the last picture, and Next goes from there to index 0, the house. If a picture
    // is added after it, the new last name belongs here.
    Open("Butterfly");
    Confirm();
    h->TapObject(Root + "CompleteUI/NextButton");
    h->Step(2);
    EXPECT_TRUE(h->Find(Root + "PlayMode/Frame/Pictures/House")->ActiveInHierarchy());
    EXPECT_FALSE(h->Find(Root + "PlayMode/Frame/Pictures/Butterfly")->ActiveSelf());
    // An opening through NextButton has to make the parts tappable again, just as one from a
    // thumbnail does.
    EXPECT_TRUE(Part(0, RoofPart)->canClick);
    // The frame is back in the colouring screen at full size.
    EXPECT_EQ(Session()->pictureFrame->Parent(), Session()->frameStartParent.Get());
    EXPECT_EQ(Session()->pictureFrame->LocalScale().x, 1);
}

TEST_F(ColorPictureTest, ASavedRecordThatNoLongerFitsIsRepairedWithOneWarningAndTheBookOpens) {
    // Two pictures saved by an older book, one with a part too many and a colour past the palette.
    Saved() = {Picture{.id = 0, .picturePiece = {}}, Picture{.id = 1, .picturePiece = {}}};
    // Part 3 is the roof. Its 42 must become 0, while the 2s around it have to survive the repair,
    // which part 0 shows further down.
    for (int k = 0; k < 7; ++k)
        Saved()[0].picturePiece.push_back({.idPiece = k, .idColor = k == 3 ? 42 : 2});
    for (int k = 0; k < 9; ++k)
        Saved()[1].picturePiece.push_back({.idPiece = k, .idColor = 1});
    // The old record has to be in place before this call, because the session repairs it while
    // starting.
    Build();
    // The missing pictures, the surplus part and the bad colour share a single warning.
    EXPECT_EQ(h->Log().Count(Engine::LogLevel::Warning, "the saved colours did not fit the book"), 1);
    ASSERT_EQ(Saved().size(), Session()->pictureList.size());
    EXPECT_EQ(Saved()[0].picturePiece[3].idColor, 0);
    EXPECT_EQ(Saved()[1].picturePiece.size(), Session()->Parts(1).size());
    EXPECT_TRUE(Same(Thumb("House", 0), Palette(2)));
    Open("House");
    EXPECT_TRUE(Same(Shown(0, 0), Palette(2)));
    EXPECT_TRUE(Same(Shown(0, RoofPart), Palette(0)));
}

TEST_F(ColorPictureTest, TheSpotlightGuidesTheFirstPictureOnlyAndFoldsAway) {
    Build();
    Open("House");
    Engine::GameObject* tut = h->Find(Root + "PlayMode/Tutorial");
    Engine::GameObject* hand = h->Find(Root + "PlayMode/Tutorial/Hand");
    EXPECT_TRUE(tut->ActiveInHierarchy());
    // At 1.2 seconds the guide is pointing at the first swatch; six more seconds take it past its
    // end.
    h->Seconds(1.2f);
    EXPECT_TRUE(hand->ActiveSelf()) << "the hand taps at the first swatch";
    const Engine::Vector3 swatch = Session()->Swatches().front()->GetTransform()->Position();
    EXPECT_NEAR(h->Find(Root + "PlayMode/Tutorial/Mask")->GetTransform()->Position().x, swatch.x, 1e-3);
    h->Seconds(6);
    EXPECT_FALSE(tut->ActiveSelf());
    Confirm();
    h->TapObject(Root + "CompleteUI/NextButton");
    h->Step(2);
    EXPECT_FALSE(tut->ActiveSelf()) << "once per book";
}

TEST_F(ColorPictureTest, ClosingTheBookLeavesNoListenerBehind) {
    auto& o = QFX::EventDispatcher::Instance().ParamsEventObserver();
    // The counts are taken before Build as a baseline. The test asks for a return to these numbers
    // and not for zero, since other objects may have listeners registered already.
    const std::size_t color = o.ListenerCount<EventKey::OnChangeColor>();
    const std::size_t picture = o.ListenerCount<EventKey::OnPictureClick>();
    const std::size_t confirm = o.ListenerCount<EventKey::OnConfirmClick>();
    Build();
    Open("House");
    Pick(2);
    h->Step();
    // The book is destroyed in the middle of play, one frame after a pick, and two seconds of
    // frames then run without it before the counts are read.
    Engine::GameObject::Destroy(root);
    h->Seconds(2);
    EXPECT_EQ(o.ListenerCount<EventKey::OnChangeColor>(), color);
    EXPECT_EQ(o.ListenerCount<EventKey::OnPictureClick>(), picture + 1) << "only the test's own";
    EXPECT_EQ(o.ListenerCount<EventKey::OnConfirmClick>(), confirm);
}

} // namespace
