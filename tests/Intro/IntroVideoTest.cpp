// The intro scene as a fresh start shows it: the film with its skip button, skipped at its first or
// its last frame, played to its end, and a film that cannot be read. Each time the app goes on to
// the home screen (build index 1) exactly once.

#include "AudioVideo/AudioVideoTestSupport.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneManager.h"
#include "QFXLib/IntroVideo/IntroVideoManager.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

using QFX::MediaPlayer::IntroVideoManager;

namespace {

struct IntroTest : ::testing::Test {
    std::unique_ptr<Engine::Testing::Harness> h;

    void SetUp() override {
        h = std::make_unique<Engine::Testing::Harness>();
        ASSERT_TRUE(h->LoadScene("Intro"));
    }
    void TearDown() override { h.reset(); }

    IntroVideoManager* Manager() { return IntroVideoManager::Instance(); }
    Engine::VideoPlayer* Player() { return Manager()->videoPlayer.Get(); }
    bool Shown(const char* path) {
        Engine::GameObject* o = h->Find(path);
        return o != nullptr && o->ActiveInHierarchy();
    }
    bool OnHomeScreen() {
        return h->Find("HUDSystem/StartPanel") != nullptr && h->Find("IntroVideo") == nullptr;
    }
    // Replaces the hand-over with a counter, so the test sees each call and stays in the scene.
    int* CountHandOvers() {
        auto count = std::make_shared<int>(0);
        Manager()->onComplete = [count] { ++*count; };
        handOvers = count;
        return count.get();
    }
    std::shared_ptr<int> handOvers;
};

TEST_F(IntroTest, AFreshStartShowsTheFilmBeforeTheHomeScreen) {
    const auto& list = h->GetRuntime().Scenes().BuildList();
    ASSERT_GE(list.size(), 3u);
    EXPECT_EQ(list[1], "Main") << "the film hands over to build index 1, the home screen";
    EXPECT_EQ(list[2], "Intro");
    h->Step();
    EXPECT_TRUE(Shown("IntroVideo/Backdrop"));
    EXPECT_TRUE(Shown("IntroVideo/Video"));
    EXPECT_TRUE(Shown("IntroVideo/SkipButton"));
    ASSERT_TRUE(AudioVideoTest::FramesUntil(*h, [&] { return Player()->IsPrepared(); }));
    EXPECT_NEAR(Player()->Length(), 7.0, 0.1);
    ASSERT_TRUE(AudioVideoTest::FramesUntil(*h, [&] { return Player()->targetTexture->width > 0; }));
    // Full width, the picture's own shape.
    auto* rect = h->Find("IntroVideo/Video")->GetRectTransform();
    EXPECT_NEAR(rect->SizeDelta().x, 1920, 0.5);
    EXPECT_NEAR(rect->SizeDelta().y, 1080, 0.5);
}

// What a fast headless run shows: frames follow each other with no pause, far quicker than the
// film's own pictures, so nothing but the frame count may decide which picture is on screen.
struct FastRunView {
    int firstPictureFrame = -1;
    double time = 0;
    std::vector<std::uint8_t> picture;
};

FastRunView PlayFast(Engine::Testing::Harness& h, int frames) {
    FastRunView view;
    for (int frame = 0; frame < frames; ++frame) {
        h.Step();
        Engine::VideoPlayer* player = IntroVideoManager::Instance()->videoPlayer.Get();
        if (view.firstPictureFrame < 0 && player->targetTexture->width > 0)
            view.firstPictureFrame = frame;
    }
    Engine::VideoPlayer* player = IntroVideoManager::Instance()->videoPlayer.Get();
    view.time = player->Time();
    view.picture = player->targetTexture->rgba;
    return view;
}

TEST_F(IntroTest, AFastRunShowsTheFilmFromItsFirstFrameAndTheSamePictureAtTheSameFrameEveryTime) {
    const FastRunView first = PlayFast(*h, 90);
    EXPECT_EQ(first.firstPictureFrame, 0) << "the frame that starts the film shows its first picture";
    const Engine::Texture& texture = *Player()->targetTexture;
    ASSERT_EQ(texture.width, 1280);
    ASSERT_EQ(texture.height, 720);
    // 89 steps of 1/60 s after the first picture, whatever this machine's decoding speed.
    EXPECT_NEAR(first.time, 89.0 / 60.0, 1e-4);
    const std::size_t middle = (static_cast<std::size_t>(360) * 1280 + 640) * 4;
    const std::uint8_t backdrop[3] = {0xFF, 0xF4, 0xD6};
    int difference = 0;
    for (int c = 0; c < 3; ++c)
        difference = std::max(difference, std::abs(first.picture[middle + c] - backdrop[c]));
    EXPECT_GT(difference, 24) << "the middle of the picture is the film, not the backdrop's colour";

    h.reset();
    h = std::make_unique<Engine::Testing::Harness>();
    ASSERT_TRUE(h->LoadScene("Intro"));
    const FastRunView again = PlayFast(*h, 90);
    EXPECT_EQ(again.firstPictureFrame, first.firstPictureFrame);
    EXPECT_DOUBLE_EQ(again.time, first.time);
    EXPECT_TRUE(again.picture == first.picture) << "a second run shows the same picture at frame 90";
}

TEST_F(IntroTest, SkippedAtItsFirstFrameTheHomeScreenComesAtOnceWithoutTheFade) {
    h->Step();
    h->TapObject("IntroVideo/SkipButton");
    h->Step();
    EXPECT_TRUE(OnHomeScreen());
    EXPECT_EQ(h->Log().Count(Engine::LogLevel::Error), 0);
}

TEST_F(IntroTest, SkippedAtItsLastFrameItHandsOverOnceAndTheEndOfClipCallNeverComes) {
    h->Step();
    int* count = CountHandOvers();
    Engine::VideoPlayer* player = Player();
    h->Step();
    ASSERT_TRUE(player->IsPrepared()) << "the frame after Play waits for the film";
    // The end-of-clip call is due 0.1 s after the clip's length, counted from that frame: skip on
    // the frame before it.
    h->Seconds(static_cast<float>(player->Length()) + IntroVideoManager::EndWait - 2.0f / 60.0f);
    ASSERT_TRUE(Shown("IntroVideo/SkipButton")) << "the film has not ended yet";
    h->TapObject("IntroVideo/SkipButton");
    EXPECT_EQ(*count, 1);
    EXPECT_FALSE(Shown("IntroVideo/Backdrop")) << "a skip does not fade";
    AudioVideoTest::Frames(*h, 60);
    EXPECT_EQ(*count, 1);
}

TEST_F(IntroTest, PlayedToItsEndTheBackdropFadesAndItHandsOverOnce) {
    h->Step();
    int* count = CountHandOvers();
    Engine::VideoPlayer* player = Player();
    ASSERT_TRUE(AudioVideoTest::FramesUntil(*h, [&] { return player->IsPrepared(); }));
    const auto* backdrop = h->Find("IntroVideo/Backdrop")->GetComponent<Engine::UI::Image>();
    // The end comes 0.1 s after the clip's length of game time; the fade takes 0.25 s more.
    ASSERT_TRUE(AudioVideoTest::FramesUntil(
        *h, [&] { return !Shown("IntroVideo/SkipButton"); }, 2000));
    EXPECT_EQ(*count, 0) << "the fade runs first";
    EXPECT_TRUE(Shown("IntroVideo/Backdrop"));
    h->Seconds(0.12f);
    EXPECT_LT(backdrop->color.a, 1.0f);
    EXPECT_GT(backdrop->color.a, 0.0f);
    h->Seconds(0.15f);
    EXPECT_EQ(*count, 1);
    EXPECT_FALSE(Shown("IntroVideo/Backdrop"));
    h->Seconds(1);
    EXPECT_EQ(*count, 1);
}

TEST_F(IntroTest, AFilmThatCannotBeReadGoesOnToTheHomeScreenWithOneErrorLine) {
    AudioVideoTest::ScratchContent scratch;
    scratch.Write("Broken.mp4", "this is not a film");
    Player()->SetSource((scratch.dir / "Broken.mp4").string());
    h->Step();
    ASSERT_TRUE(AudioVideoTest::FramesUntil(
        *h, [&] { return OnHomeScreen(); }, 600));
    EXPECT_EQ(h->Log().Count(Engine::LogLevel::Error), 1);
    EXPECT_EQ(h->Log().Count(Engine::LogLevel::Error, "Broken.mp4"), 1) << "the line names the file";
}

TEST_F(IntroTest, WithoutAVideoPlayerItWarnsStaysShownAndTheSkipButtonStillGoesOn) {
    Manager()->videoPlayer = nullptr;
    h->Step();
    EXPECT_EQ(h->Log().Count(Engine::LogLevel::Warning, "Null video"), 1);
    h->Seconds(10);
    EXPECT_TRUE(Shown("IntroVideo/Backdrop"));
    EXPECT_TRUE(Shown("IntroVideo/Video"));
    EXPECT_FALSE(OnHomeScreen()) << "nothing ends the intro by itself";
    h->TapObject("IntroVideo/SkipButton");
    h->Step();
    EXPECT_TRUE(OnHomeScreen());
}

} // namespace
