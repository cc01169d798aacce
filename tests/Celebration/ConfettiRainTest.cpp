// The confetti on its own on the test harness: a burst covers whatever the camera shows on every
// screen shape, its pieces fall and turn and are freed below the view, a run replays it exactly from
// its seed without moving the run's own random draws, and a bad preset is reported. The celebration
// around it ends with the game it celebrates.

#include "Game/Script/Object/ConfettiRain.h"

#include "AudioLog.h"
#include "Engine/Content/Assets.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/DrawList.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Testing/Harness.h"
#include "Game/Script/Manager/Celebration.h"
#include "Game/Script/Manager/SoundManager.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>

using Engine::Vector2;

namespace {

// The harness is built as a member, so it already exists when a derived fixture's SetUp loads a
// scene on it. It is held by pointer so that a test or a TearDown can end the runtime before the
// fixture itself goes.
struct ConfettiTest : ::testing::Test {
    std::unique_ptr<Engine::Testing::Harness> h = std::make_unique<Engine::Testing::Harness>();

    // Sets the preset name after AddComponent and before returning, so the caller's Burst already
    // runs with it. A name with no file behind it is accepted here and shows up at the burst.
    ConfettiRain* NewRain(const char* preset = "ConfettiRain") {
        auto* rain = Engine::GameObject::Create("Confetti")->AddComponent<ConfettiRain>();
        rain->preset = preset;
        return rain;
    }
    // Asks the main camera afresh on each call, so the rectangle follows a screen size set earlier
    // in the test.
    static Engine::Rect View() { return Engine::Camera::Main()->ViewRect(); }
};

struct ScreenCase {
    const char* name;
    Vector2 size;
};

struct ConfettiShapeTest : ConfettiTest, ::testing::WithParamInterface<ScreenCase> {};

// The screen size is set and one frame is run before the burst. No frame passes between the burst
// and the reading of the pieces, so they are still where the burst put them and their number is
// exactly the preset's count.
TEST_P(ConfettiShapeTest, ABurstCoversTheWholeViewOfTheScreen) {
    h->GetBackend().SetScreenSize(GetParam().size);
    h->Step();
    ConfettiRain* rain = NewRain();
    rain->Burst();
    const Engine::Rect view = View();
    ASSERT_EQ(rain->Pieces().size(), static_cast<std::size_t>(rain->Preset()->count));
    // Each tenth of the view across, and each tenth of it down, has pieces of its own.
    int columns[10] = {}, rows[10] = {};
    // Pieces that start outside the view, such as those waiting above it, are skipped. Besides not
    // counting as cover, they could give an index outside the arrays.
    for (const ConfettiPiece& p : rain->Pieces()) {
        const Vector2 c = p.Centre();
        if (!view.Contains(c))
            continue;
        // Scales the centre to 0..10 across the view and cuts it to a whole number: with view.x -8
        // and width 16, a centre at x 3 gives 11 / 16 * 10 = 6.875, so column 6. A centre right on
        // the far edge would give 10, which min brings back to 9.
        ++columns[std::min(9, static_cast<int>((c.x - view.x) / view.width * 10))];
        ++rows[std::min(9, static_cast<int>((c.y - view.y) / view.height * 10))];
    }
    for (int i = 0; i < 10; ++i) {
        EXPECT_GT(columns[i], 0) << GetParam().name << ": column " << i << " of the view is bare";
        EXPECT_GT(rows[i], 0) << GetParam().name << ": row " << i << " of the view is bare";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ConfettiShapeTest,
                         ::testing::Values(ScreenCase{"Wide16by9", {1920, 1080}},
                                           ScreenCase{"Tablet4by3", {1440, 1080}},
                                           ScreenCase{"Phone20by9", {2400, 1080}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfettiTest, PiecesFallTurningOverAndAreFreedBelowTheView) {
    h->Step();
    ConfettiRain* rain = NewRain();
    rain->Burst();
    // A copy, so the frames that follow leave these starting values alone.
    const std::vector<ConfettiPiece> start = rain->Pieces();
    h->Seconds(1);
    const std::vector<ConfettiPiece>& now = rain->Pieces();
    ASSERT_FALSE(now.empty());
    ASSERT_LE(now.size(), start.size());
    // Pieces keep their order, so the ones still out are the first of their burst's survivors.
    int lower = 0, turned = 0;
    // Walks both lists once. A piece is recognised by its fallSpeed, which keeps its exact value
    // for the piece's life, and j never moves back. With start speeds 2, 3, 2.5 and survivors 2,
    // 2.5, j stays at 0 for the first and passes the freed 3 to reach 2 for the second.
    std::size_t j = 0;
    for (const ConfettiPiece& p : now) {
        while (j < start.size() && start[j].fallSpeed != p.fallSpeed)
            ++j;
        // Running off the end means a piece changed its fallSpeed or its order, or was not in the
        // burst. Stopping here also keeps the next lines from reading past start.
        ASSERT_LT(j, start.size());
        lower += p.position.y < start[j].position.y;
        // Counts a piece when both angles have changed; spinning without flipping, or the reverse,
        // is not enough.
        turned += p.rotation != start[j].rotation && p.flip != start[j].flip;
        // Down is negative, so the fastest allowed fall is -fallSpeed. The small margin is for
        // float rounding: at fallSpeed 3, -3.00005 passes and -3.001 does not.
        EXPECT_GE(p.velocity.y, -p.fallSpeed - 1e-4f) << "paper falls no faster than its own speed";
    }
    EXPECT_EQ(lower, static_cast<int>(now.size())) << "every piece has fallen after its pop";
    EXPECT_EQ(turned, static_cast<int>(now.size()));

    // Long enough for the highest piece to fall through the view: all freed, nothing new comes.
    h->Seconds((View().height + rain->Preset()->aboveHeight) / rain->Preset()->fallSpeedMin + 1);
    EXPECT_TRUE(rain->Pieces().empty());
    EXPECT_FALSE(rain->IsPlaying());
}

TEST_F(ConfettiTest, ABurstReplaysFromTheRunSeedAndLeavesTheRunsOwnDrawsAlone) {
    // Runs a whole runtime of its own from the seed and returns copies of its pieces, which
    // outlive that runtime. Both branches step the same 31 frames in total, so the burst is the
    // one difference between two runs of the same seed.
    auto burstIn = [](std::uint64_t seed, bool burst, std::uint64_t& nextDraw) {
        Engine::Testing::HarnessOptions o;
        o.seed = seed;
        Engine::Testing::Harness run(o);
        run.Step();
        std::vector<ConfettiPiece> pieces;
        if (burst) {
            auto* rain = Engine::GameObject::Create("Confetti")->AddComponent<ConfettiRain>();
            rain->Burst();
            run.Step(30);
            pieces = rain->Pieces();
        } else {
            run.Step(30);
        }
        // Taken last, after the burst and its frames: a single extra draw from the run's generator
        // would shift the sequence and change this number.
        nextDraw = run.GetRuntime().Random()();
        return pieces;
    };
    h.reset(); // one runtime at a time
    std::uint64_t drawA = 0, drawB = 0, drawC = 0, drawNone = 0;
    const auto a = burstIn(7, true, drawA);
    const auto b = burstIn(7, true, drawB);
    const auto c = burstIn(8, true, drawC);
    burstIn(7, false, drawNone);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Compared without a tolerance, since a replay has to give the same floats and not merely
        // close ones.
        EXPECT_EQ(a[i].position, b[i].position) << i;
        EXPECT_EQ(a[i].rotation, b[i].rotation) << i;
    }
    EXPECT_NE(a[0].position, c[0].position) << "another seed, another shower";
    // Both runs use seed 7, one with the burst and one without, so equal next draws show that the
    // burst took nothing from the shared sequence.
    EXPECT_EQ(drawA, drawNone) << "the burst drew from the run's own random sequence";
}

TEST_F(ConfettiTest, AMissingPresetIsReportedWithItsFileAndBurstsNothing) {
    h->Step();
    ConfettiRain* rain = NewRain("NoSuchConfetti");
    rain->Burst();
    EXPECT_TRUE(rain->Pieces().empty());
    EXPECT_TRUE(h->Log().Contains("Effects/NoSuchConfetti")) << "the log names the missing file";
    std::vector<Engine::DrawCommand> draws;
    // Called directly instead of through a rendered frame: after a failed burst, drawing has to
    // cope with having no pieces and add no command.
    rain->AppendDraws(draws);
    EXPECT_TRUE(draws.empty());
}

// The voices write into `audio` by reference, and this member is destroyed before the base
// fixture's harness would be. The runtime therefore has to be ended in TearDown, while the log
// still exists.
struct CelebrationUnitTest : ConfettiTest {
    AudioLog audio;
    Celebration* party = nullptr;
    Engine::GameObject* game = nullptr;

    void SetUp() override {
        // Set before the scene loads, so that the voices made for the scene's audio sources are
        // the logging ones.
        Engine::AudioBackend::Set(std::make_unique<AudioLogOutput>(audio));
        ASSERT_TRUE(h->LoadScene("Gallery")); // brings the sound player with its voice channel
        h->Step();
        ASSERT_NE(SoundManager::Instance(), nullptr);
        Engine::GameObject* holder = Engine::GameObject::Create("Celebration");
        party = holder->AddComponent<Celebration>();
        party->confetti = holder->AddComponent<ConfettiRain>();
        party->voice = Engine::Assets::LoadAudioClip("Sounds/Voices/Cheer");
        ASSERT_TRUE(party->voice);
        game = Engine::GameObject::Create("Game");
        h->Step();
    }
    void TearDown() override {
        // The harness goes first, with the output still in place, and the output after it.
        h.reset();
        Engine::AudioBackend::Set(nullptr);
    }
};

TEST_F(CelebrationUnitTest, TheCheerPlaysOnceOnTheVoiceChannel) {
    party->Play(game);
    h->Step(3);
    const int cheer = audio.LastPlayOf("Voices/Cheer");
    ASSERT_GE(cheer, 0);
    // Logged at once, with no frame between. The same voice number for both clips proves the
    // shared channel, without the test having to know which number it is.
    SoundManager::Instance()->PlayCorrect(); // a voice line: the character channel
    const int correct = audio.LastPlayOf("Voices/Correct");
    ASSERT_GT(correct, cheer);
    EXPECT_EQ(audio.events[static_cast<std::size_t>(cheer)].voice,
              audio.events[static_cast<std::size_t>(correct)].voice);
    // LastPlayOf finds the latest cheer but cannot tell one from several, so the plays are
    // counted. Stops carry an empty clip name and add nothing.
    int cheers = 0;
    for (const AudioEvent& e : audio.events)
        cheers += e.clip.ends_with("Voices/Cheer");
    EXPECT_EQ(cheers, 1);
}

TEST_F(CelebrationUnitTest, TheGameDestroyedInTheSameFrameTakesTheConfettiAndTheCheerWithIt) {
    party->Play(game);
    // The confetti is out as soon as Play returns, while the cheer is left to a later frame.
    // Destroying the game in between is what this test is about: the pieces have to be taken back
    // and the cheer must never start.
    ASSERT_FALSE(party->confetti->Pieces().empty());
    Engine::GameObject::Destroy(game);
    h->Step(2);
    EXPECT_FALSE(party->IsPlaying());
    EXPECT_TRUE(party->confetti->Pieces().empty());
    EXPECT_EQ(audio.LastPlayOf("Voices/Cheer"), -1) << "no cheer for a game already gone";
}

TEST_F(CelebrationUnitTest, MutedSoundKeepsTheCheerSilentButNotTheConfetti) {
    // Muted before Play, so the cheer is held back from the start and no one-shot reaches the log,
    // rather than one being played and then stopped.
    SoundManager::Instance()->MuteSound();
    party->Play(game);
    h->Step(3);
    EXPECT_EQ(audio.LastPlayOf("Voices/Cheer"), -1);
    EXPECT_TRUE(party->IsPlaying());
    EXPECT_FALSE(party->confetti->Pieces().empty());
    SoundManager::Instance()->UnmuteSound();
}

} // namespace
