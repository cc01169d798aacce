// A game finished from the menu, played by pointer input: Borrik cheers on the voice channel and
// confetti covers the whole view, the completion flash waits for the child to see it, and the
// confetti is drawn above the game and below the flash and goes with the game. Leaving in the middle
// of the celebration leaves nothing behind, and the finished game's card is still marked.

#include "CelebrationFixture.h"
#include "Engine/Render/Sprite.h"
#include "Game/Script/Item/BubbleChat.h"

#include <limits>

namespace {

// The place in the frame's draw list of the first and the last command drawn by objects under
// `path` (a path prefix), or -1 when nothing under it drew.
struct Span {
    int first = -1, last = -1;
};
Span DrawnBy(const Engine::DrawList& list, const std::string& path) {
    Span s;
    for (int i = 0; i < static_cast<int>(list.commands.size()); ++i) {
        const Engine::GameObject* o = list.commands[static_cast<std::size_t>(i)].source;
        if (o && o->Path().starts_with(path)) {
            if (s.first < 0)
                s.first = i;
            s.last = i;
        }
    }
    return s;
}

} // namespace

TEST_F(CelebrationTest, FinishingAGameCheersOnTheVoiceChannelAndCoversTheViewBeforeTheFlash) {
    PlayToTheEnd();
    h->Step(); // the cheer starts the frame after the completion
    const int cheer = audio.LastPlayOf("Voices/Cheer");
    ASSERT_GE(cheer, 0) << "no cheer reached the sound output";
    const int task = audio.LastPlayOf("Voices/Task_CleanClassroom");
    ASSERT_GE(task, 0);
    EXPECT_EQ(audio.events[static_cast<std::size_t>(cheer)].voice,
              audio.events[static_cast<std::size_t>(task)].voice)
        << "the cheer plays on the voice channel, where the game's task line played";

    // The pieces are spread over everything the camera shows.
    ASSERT_TRUE(Party()->IsPlaying());
    const Engine::Rect view = View();
    float left = std::numeric_limits<float>::max(), right = -left, low = left, high = -left;
    for (const ConfettiPiece& p : Rain()->Pieces()) {
        if (!view.Contains(p.Centre()))
            continue;
        left = std::min(left, p.Centre().x), right = std::max(right, p.Centre().x);
        low = std::min(low, p.Centre().y), high = std::max(high, p.Centre().y);
    }
    EXPECT_GT(PiecesInView(), 100);
    EXPECT_LT(left, view.x + view.width * 0.05f);
    EXPECT_GT(right, view.x + view.width * 0.95f);
    EXPECT_LT(low, view.y + view.height * 0.1f);
    EXPECT_GT(high, view.y + view.height * 0.9f);

    // The flash waits while the child watches: the game stays, the confetti keeps falling.
    h->Seconds(IngamePanel::CelebrationTime - 0.1f);
    EXPECT_EQ(FlashAlpha(), 0) << "the flash has not started";
    EXPECT_NE(h->Find(Spawn), nullptr);
    EXPECT_GT(PiecesInView(), 100) << "pieces still cover the view";
    EXPECT_FALSE(audio.StoppedAfter(cheer)) << "the cheer was cut off";

    // Then it goes on as before: under the flash the game and the confetti go, the menu is back.
    h->Seconds(0.1f + IngamePanel::CompleteFlashTime + 0.1f);
    EXPECT_EQ(h->Find(Spawn), nullptr);
    EXPECT_FALSE(Party()->IsPlaying());
    EXPECT_TRUE(Rain()->Pieces().empty());
    EXPECT_TRUE(h->Find("HUDSystem/IngamePanel/SettingButton")->ActiveInHierarchy());
    auto* picture = h->Find(ModeButton)->GetComponent<Engine::UI::Image>();
    ASSERT_TRUE(picture->sprite);
    EXPECT_EQ(picture->sprite->name, "Sprites/Menu/ModeClassroomDone");
}

TEST_F(CelebrationTest, TheConfettiIsDrawnAboveTheGameAndBelowTheFlashAndGoesWithTheGame) {
    PlayToTheEnd();
    // Half-way into the flash's fade, while the game and the confetti are still there.
    h->Seconds(IngamePanel::CelebrationTime + IngamePanel::CompleteFlashTime / 2);
    ASSERT_GT(FlashAlpha(), 0);
    ASSERT_NE(h->Find(Spawn), nullptr);
    Engine::DrawList frame;
    Engine::RenderListBuilder::Build(h->GetRuntime().Scenes(), frame);
    const Span game = DrawnBy(frame, Spawn);
    const Span confetti = DrawnBy(frame, "HUDSystem/IngamePanel/Celebration");
    const Span flash = DrawnBy(frame, "FlashCanvas/FlashScreen");
    ASSERT_GE(game.first, 0);
    ASSERT_GE(confetti.first, 0) << "the confetti draws nothing";
    ASSERT_GE(flash.first, 0);
    EXPECT_GT(confetti.first, game.last) << "above the game";
    EXPECT_LT(confetti.last, flash.first) << "below the flash";

    h->Seconds(IngamePanel::CompleteFlashTime);
    Engine::DrawList after;
    Engine::RenderListBuilder::Build(h->GetRuntime().Scenes(), after);
    EXPECT_EQ(DrawnBy(after, Spawn).first, -1);
    EXPECT_EQ(DrawnBy(after, "HUDSystem/IngamePanel/Celebration").first, -1) << "confetti left over the menu";
}

TEST_F(CelebrationTest, LeavingMidCelebrationLeavesNothingBehindAndStillMarksTheCard) {
    PlayToTheEnd();
    h->Seconds(0.5f);
    ASSERT_TRUE(Party()->IsPlaying());
    const int cheer = audio.LastPlayOf("Voices/Cheer");
    ASSERT_GE(cheer, 0);

    h->TapObject(ReturnButton);
    EXPECT_TRUE(Rain()->Pieces().empty()) << "the confetti goes at the press";
    EXPECT_TRUE(audio.StoppedAfter(cheer)) << "the cheer is silenced";
    h->Seconds(IngamePanel::ReturnFlashTime + 0.1f);
    EXPECT_EQ(h->Find(Spawn), nullptr);
    EXPECT_FALSE(Party()->IsPlaying());
    auto* picture = h->Find(ModeButton)->GetComponent<Engine::UI::Image>();
    ASSERT_TRUE(picture->sprite);
    EXPECT_EQ(picture->sprite->name, "Sprites/Menu/ModeClassroomDone") << "the game was finished";

    // No completion flash comes after the return, and once Borrik's bubble has popped up again no
    // tween of the game or the celebration is left.
    h->Seconds(IngamePanel::CelebrationTime + IngamePanel::CompleteFlashTime * 2);
    EXPECT_EQ(FlashAlpha(), 0);
    h->Seconds(BubbleChat::DelayMax + BubbleChat::PopSeconds);
    EXPECT_EQ(Engine::Tween::Manager::Default().ActiveCount(), tweensBefore);
    EXPECT_EQ(audio.LastPlayOf("Voices/Cheer"), cheer) << "one cheer only";
}
