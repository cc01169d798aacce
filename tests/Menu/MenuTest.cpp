// The in-game menu as the child meets it: it shows behind the home screen's flash, runs its intro
// with the buttons hidden, pages by the page rule, zooms into a card and starts its session, comes
// back with the return button, and takes a session that completes by itself back to the menu with
// the finished picture on the card.

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Json/Json.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Testing/Harness.h"
#include "Engine/UI/Image.h"
#include "Game/Script/Item/BubbleChat.h"
#include "Game/Script/Item/PlayModeItem.h"
#include "Game/Script/Manager/GameManager.h"
#include "Game/Script/Panel/IngamePanel.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// A cleaning session as the menu sees it: it completes by itself when the test says so.
class FakeCleaningSession : public Engine::Component {
public:
    static void Describe(Engine::Fields<FakeCleaningSession>&) {}
    // Has to match the name registered below and the "type" in the JSON template, or the session
    // could not be built from it.
    std::string_view TypeName() const override { return "FakeCleaningSession"; }
    // Sends the id of the session now running, as GameManager holds it, so the menu takes the
    // event as its own session's end. Call it only once the session has started.
    void Complete() {
        QFX::EventDispatcher::Instance().Dispatch(
            EventKey::OnCompleteSession{.id = GameManager::Instance()->idSession, .name = "Clean_Fake"});
    }
};

} // namespace

ENGINE_COMPONENT(FakeCleaningSession, "FakeCleaningSession");

namespace {

constexpr const char* Menu = "HUDSystem/IngamePanel";
const std::string Next = std::string(Menu) + "/NextButton";
const std::string Previous = std::string(Menu) + "/PreviousButton";
const std::string Return = std::string(Menu) + "/ReturnButton";
const std::string Setting = std::string(Menu) + "/SettingButton";
const std::string Reset = std::string(Menu) + "/ResetButton";
const std::string Picture = std::string(Menu) + "/Strip/Page_0/ColorPicture";
const std::string Spawn = std::string(Menu) + "/SessionSpawn";

constexpr float HomeReady = 9;                   // the home screen's play button has slid in
constexpr float MenuShows = 4.25f;               // from the press of play
// 1 + 6.667 + 1 gives about 8.67 s in all; the last page is reached about 7.67 s in.
constexpr float MenuIntro = 1 + 53.333f / 8 + 1; // wait, scroll to the last page, back to the first

struct MenuTest : ::testing::Test {
    std::unique_ptr<Engine::Testing::Harness> h;

    // Leaves every test at the moment play is pressed, with the home screen still up. Times in the
    // tests count from here, so the menu does not exist as a visible panel until MenuShows has
    // passed.
    void SetUp() override {
        h = std::make_unique<Engine::Testing::Harness>();
        ASSERT_TRUE(h->LoadScene("Main"));
        h->Seconds(HomeReady);
        h->TapObject("HUDSystem/StartPanel/PlayButton");
    }
    // Runs past the whole intro, about 13.4 s after the press, to the first page with its buttons
    // out. The Next button serves as the sign that the intro has ended, because it stays hidden
    // until then.
    void Browse() {
        h->Seconds(MenuShows + MenuIntro + 0.5f);
        ASSERT_TRUE(Active(Next));
    }
    // A missing object counts as inactive, so a false result does not tell hidden from destroyed.
    // Use Find where that difference matters.
    bool Active(const std::string& path) {
        Engine::GameObject* o = h->Find(path);
        return o && o->ActiveInHierarchy();
    }
    // Null when the menu is not in the scene. The helpers below use the result unchecked, so call
    // them only once the menu is there.
    IngamePanel* Panel() {
        Engine::GameObject* o = h->Find(Menu);
        return o ? o->GetComponent<IngamePanel>() : nullptr;
    }
    Engine::GameObject* Session() { return Panel()->RunningSession(); }
    float StripX() { return Panel()->menuTrans->Position().x; }
    // Reads 0 when page k is the one in view, which is how the tests tell where the strip stands.
    float PageX(int k) { return Panel()->menu[k]->GetTransform()->Position().x; }
};

TEST_F(MenuTest, ShowsExactlyWhenTheFlashCoversTheScreen) {
    // Looks 0.1 s before and 0.1 s after the expected moment, so the switch must fall within that
    // window.
    h->Seconds(MenuShows - 0.1f);
    EXPECT_FALSE(Active(Menu));
    EXPECT_TRUE(Active("HUDSystem/StartPanel"));
    h->Seconds(0.2f);
    EXPECT_TRUE(Active(Menu));
    EXPECT_EQ(h->Find("HUDSystem/StartPanel"), nullptr) << "the home screen is gone once the menu shows";
}

TEST_F(MenuTest, IntroScrollsToTheLastPageAndBackAndIgnoresCardsUntilItEnds) {
    h->Seconds(MenuShows + 0.2f);
    for (const std::string& b : {Next, Previous, Return, Setting, Reset})
        EXPECT_FALSE(Active(b)) << b;
    h->TapObject(Picture);
    // Stops about half a second short of the last page, so the frame-by-frame search below starts
    // before the turn and ends after it.
    h->Seconds(1 + 53.333f / 8 - 0.5f);
    EXPECT_EQ(Session(), nullptr) << "a card pressed during the intro starts nothing";
    EXPECT_FALSE(Panel()->IsZooming());
    // The strip turns back as soon as it arrives, so a single look could miss it. The nearest
    // approach over 60 frames is kept instead.
    float closest = 1e9f;
    for (int frame = 0; frame < 60; ++frame) {
        h->Step();
        closest = std::min(closest, std::fabs(PageX(3)));
    }
    EXPECT_LT(closest, 0.05f) << "the intro reaches the last page";
    h->Seconds(1.2f);
    EXPECT_NEAR(PageX(0), 0, 0.01f) << "and comes back to the first";
    for (const std::string& b : {Next, Return, Setting, Reset})
        EXPECT_TRUE(Active(b)) << b;
    EXPECT_FALSE(Active(Previous));
}

TEST_F(MenuTest, PagesFollowThePageRule) {
    Browse();
    struct Step {
        const std::string* press;
        int page;
        bool previous, next;
    };
    // The steps form one walk, each starting on the page where the one before ended: up to page 3,
    // where Next disappears, then back to page 0, where Previous does.
    const Step steps[] = {{&Next, 1, true, true},     {&Next, 2, true, true},
                          {&Next, 3, true, false},    {&Previous, 2, true, true},
                          {&Previous, 1, true, true}, {&Previous, 0, false, true}};
    for (const Step& s : steps) {
        h->TapObject(*s.press);
        h->Seconds(2.2f);
        SCOPED_TRACE("to page " + std::to_string(s.page));
        EXPECT_EQ(Panel()->currentMenuId, s.page);
        EXPECT_NEAR(PageX(s.page), 0, 0.01f);
        // Borrik walks along with the pages and must stand at the spot set for the page in view.
        EXPECT_NEAR(Panel()->borrik->GetTransform()->Position().x,
                    Panel()->borrikMovePos[s.page]->Position().x, 0.01f);
        EXPECT_EQ(Active(Previous), s.previous);
        EXPECT_EQ(Active(Next), s.next);
    }
}

TEST_F(MenuTest, APressDuringAPageChangeIsIgnored) {
    Browse();
    h->TapObject(Next);
    h->Step(3);
    // Called directly, so the press reaches the panel whatever state the button is in. If the
    // panel took it, the walk would end on page 2 instead of 1.
    Panel()->OnNextClick();
    h->Seconds(2.5f);
    EXPECT_EQ(Panel()->currentMenuId, 1);
}

TEST_F(MenuTest, ACardZoomsInStartsItsSessionAndReturnLeavesIt) {
    Browse();
    h->TapObject(Picture);
    h->Step(2);
    // The id is set at the press, well before the session object exists, and equals the index of
    // the card: 0 for the first.
    EXPECT_EQ(GameManager::Instance()->idSession, 0);
    for (const std::string& b : {Next, Previous, Setting, Reset})
        EXPECT_FALSE(Active(b)) << b;
    EXPECT_TRUE(Active(Return));
    h->Seconds(0.25f);
    const Engine::Vector3 card = h->Find(Picture)->GetTransform()->Position();
    EXPECT_NEAR(Panel()->zoomImage->Position().x, card.x, 0.01f) << "the zoom goes to the card";
    EXPECT_EQ(Session(), nullptr);
    h->Seconds(1.6f);
    ASSERT_NE(Session(), nullptr) << "the session starts once the zoom has closed";
    EXPECT_EQ(Session()->Name(), "ColorPicture");
    // A second press on the same card while its session runs, followed by enough time for another
    // zoom to finish. The child count under SessionSpawn would show a second session.
    h->TapObject(Picture);
    h->Seconds(3);
    EXPECT_EQ(Panel()->GetTransform()->Find("SessionSpawn")->ChildCount(), 1) << "one session at a time";

    bool returned = false;
    QFX::EventDispatcher::Instance().RegisterListener<EventKey::OnReturnIngame>([&] { returned = true; });
    h->TapObject(Return);
    // The event must go out with the press itself, while the session is destroyed only later,
    // under the flash.
    EXPECT_TRUE(returned);
    EXPECT_NE(Session(), nullptr) << "the session stays until the flash covers the screen";
    h->Seconds(0.7f);
    EXPECT_EQ(Session(), nullptr);
    for (const std::string& b : {Next, Return, Setting, Reset})
        EXPECT_TRUE(Active(b)) << b;
    EXPECT_FALSE(Active(Previous));
    EXPECT_TRUE(Panel()->playMode[0]->canClick) << "cards accept presses again";
}

TEST_F(MenuTest, ReturnFromTheMenuItselfShowsTheButtonsWithoutAFlash) {
    Browse();
    // Page 1 is a page where both arrows belong, so seeing them shows that the page rule was
    // applied to the current page and the menu did not jump to the first.
    h->TapObject(Next);
    h->Seconds(2.2f);
    h->TapObject(Return);
    // Two frames are too few for a flash to cover the screen, so the buttons can only have come
    // back at once.
    h->Step(2);
    EXPECT_TRUE(Active(Previous));
    EXPECT_TRUE(Active(Next));
    EXPECT_FALSE(h->Log().Contains("[ComingSoon]"));
}

TEST_F(MenuTest, ReturnDuringTheZoomStartsNoSession) {
    Browse();
    h->TapObject(Picture);
    // The zoom is still running here; a session would start only after about 1.9 s. The 3 s wait
    // after the return goes well past that point, so a start left pending would show up.
    h->Seconds(0.5f);
    h->TapObject(Return);
    h->Seconds(3);
    EXPECT_EQ(Session(), nullptr);
    EXPECT_FALSE(Active(std::string(Menu) + "/ZoomImage"));
    EXPECT_TRUE(Active(Setting));
}

// The largest scale any card shows over `seconds`, sampled every frame.
float LargestCardScale(Engine::Testing::Harness& h, IngamePanel* menu, float seconds) {
    // Frames are counted at 60 a second, so 12 seconds samples 720 of them. Empty card references
    // are skipped.
    float largest = 0;
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
        h.Step();
        for (const Engine::Ref<PlayModeItem>& card : menu->playMode)
            if (card)
                largest = std::max(largest, card->GetTransform()->LocalScale().x);
    }
    return largest;
}

TEST_F(MenuTest, ReturnPressedMidPulseNeverGrowsTheCards) {
    Browse();
    IngamePanel* menu = Panel();
    // Each press of return restarts the pulses; catch each one while some card is swollen.
    for (int press = 0; press < 12; ++press) {
        // Waits up to 6 s for a card above 1.05. If none swells in that time, return is pressed
        // anyway.
        for (int frame = 0; frame < 6 * 60; ++frame) {
            h->Step();
            const bool swollen = std::any_of(menu->playMode.begin(), menu->playMode.end(),
                                             [](const Engine::Ref<PlayModeItem>& c) {
                                                 return c && c->GetTransform()->LocalScale().x > 1.05f;
                                             });
            if (swollen)
                break;
        }
        h->TapObject(Return);
    }
    // A pulse must grow from the card's resting scale of 1. Were it to start from the swollen
    // scale it was interrupted at, the growth would build up with each press: 1.05 twelve times
    // over is already about 1.8.
    EXPECT_LE(LargestCardScale(*h, menu, 12), 1 + PlayModeItem::PulseGrow + 1e-3f);
}

TEST_F(MenuTest, ACardPressedDuringTheReturnFlashKeepsItsZoomAndStarts) {
    Browse();
    h->TapObject(Picture);
    h->Seconds(0.5f);
    h->TapObject(Return); // during the zoom: the flash runs over the uncovered cards
    h->Seconds(0.1f);
    // This press lands after return has cancelled the first zoom but before the flash covers the
    // screen. What the flash does at that moment must not undo the zoom begun in between.
    h->TapObject(Picture);
    ASSERT_TRUE(Panel()->IsZooming()) << "the press during the flash was taken";
    h->Seconds(0.5f); // the flash has covered the screen
    EXPECT_TRUE(Active(std::string(Menu) + "/ZoomImage")) << "the flash left the new zoom showing";
    EXPECT_TRUE(Panel()->IsZooming());
    // About 2.5 s after the second press, long enough for that zoom to close and its session to
    // start. Exactly one session may exist, so the cancelled zoom must not have started its own.
    h->Seconds(2);
    ASSERT_NE(Session(), nullptr) << "the card pressed during the flash starts its session";
    EXPECT_EQ(Panel()->GetTransform()->Find("SessionSpawn")->ChildCount(), 1);
}

TEST_F(MenuTest, BorriksBubblePopsUpInTheMenuAndClosesWhenAGameStarts) {
    const std::string bubble = std::string(Menu) + "/Borrik/Bubble";
    ASSERT_NE(h->Find(bubble), nullptr) << "the menu has Borrik's speech bubble";
    Browse();
    // The longest delay plus the pop itself, so the bubble is fully open whichever delay was
    // drawn.
    h->Seconds(BubbleChat::DelayMax + BubbleChat::PopSeconds);
    EXPECT_NEAR(h->Find(bubble)->GetTransform()->LocalScale().x, 1, 1e-4f);
    h->TapObject(Picture);
    h->Step(2);
    // Exactly zero after two frames: the bubble closes at once when a card is taken, with no
    // shrinking left to play.
    EXPECT_EQ(h->Find(bubble)->GetTransform()->LocalScale().x, 0);
}

// Injects the platform's back event, then steps one frame so that the runtime has handled it
// before the caller looks.
void PressBack(Engine::Testing::Harness& h) {
    h.GetRuntime().InjectEvent({Engine::Backend::PlatformEvent::Kind::Back, 0, {}});
    h.Step();
}

// The three presses meet three states in turn: a panel over the menu, a running game, and the bare
// menu. Each press may act on the topmost of these only, so closing the settings must leave the
// menu up.
TEST_F(MenuTest, BackClosesTheSettingsThenLeavesAGameAndDoesNothingInTheMenu) {
    Browse();
    h->TapObject(Setting);
    h->Seconds(0.3f);
    ASSERT_TRUE(Active("HUDSystem/SettingPanel"));
    PressBack(*h);
    h->Seconds(0.3f);
    EXPECT_FALSE(Active("HUDSystem/SettingPanel")) << "the open panel closes first";
    EXPECT_TRUE(Active(Menu));

    h->TapObject(Picture);
    h->Seconds(2.2f);
    ASSERT_NE(Session(), nullptr);
    PressBack(*h);
    h->Seconds(1);
    EXPECT_EQ(Session(), nullptr) << "back leaves the game as the return button does";
    EXPECT_TRUE(Active(Setting));

    PressBack(*h);
    h->Seconds(1);
    EXPECT_TRUE(Active(Menu)) << "in the menu itself back does nothing";
    EXPECT_TRUE(Active(Next));
}

// Links a cleaning mode to its finished picture: mode 2 uses entry 0 and mode 3 uses entry 1, each
// on its own card.
struct CompletionCase {
    int mode;
    std::size_t completeEntry; // the finished picture shown
    int markedMode;            // on this card
};

// Adds the parameter through the interface alone, because MenuTest already derives from
// ::testing::Test and TestWithParam would bring in a second copy of that base.
struct MenuCompletionTest : MenuTest, ::testing::WithParamInterface<CompletionCase> {};

TEST_P(MenuCompletionTest, ACompletedSessionMarksItsCardAndResetRestoresIt) {
    const CompletionCase c = GetParam();
    Browse();
    IngamePanel* menu = Panel();
    auto parsed = Engine::Json::Parse(R"({"name": "FakeCleaning", "rect": {"anchorMin": [0, 0],
        "anchorMax": [1, 1], "sizeDelta": [0, 0]}, "components": [{"type": "FakeCleaningSession"}]})");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    auto fake =
        std::make_shared<Engine::Template>(Engine::Template{"Sessions/FakeCleaning", "test", parsed.value});
    // A private copy of the table, so the shared content table stays as it is for other tests.
    menu->sessionData = std::make_shared<SessionData>(*menu->sessionData);
    // Sessions and cards share the mode as index, so pressing card c.mode now starts the fake in
    // place of the real game.
    menu->sessionData->session[c.mode] = fake;

    // Straight from the card, without walking to its page: the card's press is what counts here.
    menu->playMode[c.mode]->OnButtonClick();
    h->Seconds(2);
    ASSERT_NE(Session(), nullptr);
    ASSERT_NE(Session()->GetComponent<FakeCleaningSession>(), nullptr);
    Session()->GetComponent<FakeCleaningSession>()->Complete();
    // The flash starts when the celebration ends. At 0.4 s into it the session must still be
    // there, and at 0.9 s it must be gone, which places the removal under the covered screen.
    h->Seconds(IngamePanel::CelebrationTime + 0.4f);
    EXPECT_NE(Session(), nullptr) << "destroyed only when the flash covers the screen";
    h->Seconds(0.5f);
    EXPECT_EQ(Session(), nullptr);
    auto* image = menu->playMode[c.markedMode]->GetComponent<Engine::UI::Image>();
    EXPECT_EQ(image->sprite, menu->completeSprite[c.completeEntry]);
    EXPECT_TRUE(Active(Setting));
    EXPECT_TRUE(Active(Reset));
    EXPECT_FALSE(Active(Previous)) << "on the first page the previous button stays hidden";
    EXPECT_TRUE(menu->playMode[0]->canClick);

    h->TapObject(Reset);
    h->Seconds(1);
    // Reset restores both cleaning cards, whichever one was marked, so both are checked in each
    // case.
    EXPECT_EQ(menu->playMode[2]->GetComponent<Engine::UI::Image>()->sprite, menu->startSprite[0]);
    EXPECT_EQ(menu->playMode[3]->GetComponent<Engine::UI::Image>()->sprite, menu->startSprite[1]);
}

INSTANTIATE_TEST_SUITE_P(CleaningModes, MenuCompletionTest,
                         ::testing::Values(CompletionCase{2, 0, 2}, CompletionCase{3, 1, 3}));

// Takes what follows the last slash; a name without a slash comes back whole. No scene is needed,
// so this runs without the harness.
TEST(SessionNameTest, IsTheLastPartOfTheTemplateName) {
    EXPECT_EQ(IngamePanel::SessionName(Engine::Template{"Sessions/CleanClassroom", "", {}}),
              "CleanClassroom");
    EXPECT_EQ(IngamePanel::SessionName(Engine::Template{"Loose", "", {}}), "Loose");
}

} // namespace
