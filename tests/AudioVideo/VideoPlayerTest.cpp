// The video player on scene objects: clips by asset name or path into the raw image's texture,
// preparation reported once, the end of the clip, looping, and files that cannot play.

#include "Engine/Video/VideoPlayer.h"

#include "AudioVideo/AudioVideoTestSupport.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/UI/RawImage.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace Engine;
using AudioVideoTest::Frames;
using AudioVideoTest::FramesUntil;

namespace {

// Plays small clips through a video player and checks the pictures that reach a raw image, the
// events raised and the errors logged. Each test instantiates a screen whose player writes into a
// texture shared with its child image. Frames are stepped while decoding runs in real time, so
// waits end on a condition or a frame limit, not after a fixed time. The texture's serial tells
// one picture from the next, and Watch turns the player's events into counts.
struct VideoPlayerTest : ::testing::Test {
    AudioVideoTest::ScratchContent content;
    std::unique_ptr<Testing::Harness> h;

    void SetUp() override {
        content.Copy(AudioVideoTest::MediaData("tiny.mp4"), "Video/Tiny.mp4");    // 64 x 48, 1 s, 10 fps
        // It needs a name of its own: clips are asked for without an extension, so a second
        // "Video/Tiny" could not be told apart from the first.
        content.Copy(AudioVideoTest::MediaData("tiny.webm"), "Video/Tiny2.webm"); // the same in VP9
        // playOnAwake is off so that a test can choose the clip and attach its handlers before
        // anything starts. targetImage is a path that begins at the screen's own name.
        content.Write("Screen.json", R"({"name": "Screen", "rect": {}, "components": [
            {"type": "VideoPlayer", "clip": "Video/Tiny", "targetImage": "Screen/Image", "playOnAwake": false}],
            "children": [{"name": "Image", "rect": {}, "components": [{"type": "RawImage"}]}]})");
        Testing::HarnessOptions o;
        o.contentDir = content.dir.string();
        h = std::make_unique<Testing::Harness>(o);
    }
    void TearDown() override { h.reset(); }

    struct Counts {
        int prepared = 0, ended = 0, errors = 0;
        std::string lastError;
    };
    // The handlers keep a reference to counts, so it must stay alive while frames are stepped.
    // Call this before Prepare or Play, or early events go uncounted.
    static void Watch(VideoPlayer& player, Counts& counts) {
        player.prepareCompleted += [&counts](VideoPlayer*) { ++counts.prepared; };
        player.loopPointReached += [&counts](VideoPlayer*) { ++counts.ended; };
        player.errorReceived += [&counts](VideoPlayer*, std::string message) {
            ++counts.errors;
            counts.lastError = message;
        };
    }
};

} // namespace

TEST_F(VideoPlayerTest, PreparesByAssetNameAndPlaysEveryFrameIntoTheRawImageThenReportsTheEnd) {
    for (const char* clip : {"Video/Tiny", "Video/Tiny2"}) {
        SCOPED_TRACE(clip);
        GameObject* screen = h->Instantiate("Screen");
        ASSERT_TRUE(screen);
        auto* player = screen->GetComponent<VideoPlayer>();
        auto* image = h->Find("Screen/Image")->GetComponent<UI::RawImage>();
        // The image is bound to the player's texture from the start; until a picture arrives that
        // texture counts as no content.
        EXPECT_EQ(image->texture, player->targetTexture);
        EXPECT_FALSE(image->HasContent());
        player->SetClip(clip);
        Counts counts;
        Watch(*player, counts);

        player->Prepare();
        EXPECT_TRUE(FramesUntil(*h, [&] { return player->IsPrepared(); }));
        // One more frame, so the count does not depend on whether the event comes together with
        // IsPrepared or just after it.
        h->Step();
        EXPECT_EQ(counts.prepared, 1);
        EXPECT_EQ(player->Width(), 64);
        EXPECT_EQ(player->Height(), 48);
        EXPECT_NEAR(player->Length(), 1.0, 0.05);
        EXPECT_FALSE(image->HasContent()) << "nothing is shown before Play";

        player->Play();
        std::vector<std::uint64_t> serials;
        std::vector<double> times;
        // Looks at the texture after every single frame. Pictures are 100 ms apart and a frame
        // sleeps about 2 ms, so each picture is seen many times and recorded once, when its serial
        // changes.
        for (int i = 0; i < 3000 && counts.ended == 0; ++i) {
            Frames(*h, 1);
            const std::uint64_t serial = player->targetTexture->serial;
            if (image->HasContent() && (serials.empty() || serial != serials.back())) {
                serials.push_back(serial);
                times.push_back(player->Time());
            }
        }
        EXPECT_EQ(counts.ended, 1);
        ASSERT_EQ(serials.size(), 10u) << "each of the clip's ten pictures once";
        EXPECT_TRUE(std::is_sorted(serials.begin(), serials.end()));
        // Sorted and without equal neighbours means strictly rising, so no earlier picture came
        // back.
        EXPECT_TRUE(std::adjacent_find(serials.begin(), serials.end()) == serials.end());
        EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
        EXPECT_EQ(player->targetTexture->width, 64);
        // Four values per pixel with no padding between rows: 64 x 48 x 4 = 12288.
        EXPECT_EQ(player->targetTexture->rgba.size(), 64u * 48u * 4u);
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_TRUE(image->HasContent()) << "the last picture stays at the end";
        // Further frames after the end must not raise the event again.
        Frames(*h, 30);
        EXPECT_EQ(counts.ended, 1);
        EXPECT_EQ(counts.errors, 0);

        // Unlike reaching the end, which keeps the last picture, Stop empties the image.
        player->Stop();
        EXPECT_FALSE(image->HasContent());
        // The next pass creates another Screen and finds its image by path, so this one must be
        // gone at once.
        GameObject::DestroyImmediate(screen);
    }
}

TEST_F(VideoPlayerTest, RunsOnRealTimeWhileTheGameIsFrozenAndPauseHoldsThePicture) {
    auto* player = h->Instantiate("Screen")->GetComponent<VideoPlayer>();
    // Stops game time; the player's clock must advance all the same.
    Time::SetTimeScale(0);
    player->Play();
    ASSERT_TRUE(FramesUntil(*h, [&] { return player->Time() > 0.3; }));
    player->Pause();
    EXPECT_TRUE(player->IsPaused());
    const std::uint64_t serial = player->targetTexture->serial;
    const double time = player->Time();
    // At least 120 ms, longer than the 100 ms between two pictures, so a player still running
    // would have changed the serial.
    Frames(*h, 60);
    EXPECT_EQ(player->targetTexture->serial, serial);
    EXPECT_DOUBLE_EQ(player->Time(), time);
    player->Play();
    EXPECT_TRUE(FramesUntil(*h, [&] { return player->targetTexture->serial != serial; }));
}

TEST_F(VideoPlayerTest, LoopingStartsOverAfterEachEnd) {
    auto* player = h->Instantiate("Screen")->GetComponent<VideoPlayer>();
    player->isLooping = true;
    Counts counts;
    Watch(*player, counts);
    player->Play();
    // Two passes take about 2 s; 6000 frames allow at least 12 s before the wait gives up.
    ASSERT_TRUE(FramesUntil(
        *h, [&] { return counts.ended == 2; }, 6000));
    EXPECT_TRUE(FramesUntil(*h, [&] { return player->IsPlaying() && player->Time() > 0.1; }));
    // Starting over reuses the prepared clip, so the event is not raised for each pass.
    EXPECT_EQ(counts.prepared, 1);
}

TEST_F(VideoPlayerTest, PlayOnAwakeAndDeactivationStopAndEmptyTheImage) {
    // This screen leaves playOnAwake out, and the player still starts by itself: on is the
    // default.
    content.Write("Auto.json", R"({"name": "Auto", "rect": {}, "components": [
        {"type": "VideoPlayer", "clip": "Video/Tiny", "targetImage": "Auto/Image"}],
        "children": [{"name": "Image", "rect": {}, "components": [{"type": "RawImage"}]}]})");
    GameObject* screen = h->Instantiate("Auto");
    auto* player = screen->GetComponent<VideoPlayer>();
    auto* image = h->Find("Auto/Image")->GetComponent<UI::RawImage>();
    ASSERT_TRUE(FramesUntil(*h, [&] { return image->HasContent(); }));
    EXPECT_TRUE(player->IsPlaying());
    screen->SetActive(false);
    // Checked with no frame in between, so deactivation must stop the player and clear the image
    // at once.
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FALSE(image->HasContent());
}

TEST_F(VideoPlayerTest, AFileThatCannotPlayLeavesTheImageEmptyWithOneErrorLine) {
    content.Copy(AudioVideoTest::MediaData("garbage.mp4"), "Video/Garbage.mp4");
    struct Case {
        const char* name;
        bool asAsset;
        const char* named; // what the error line must name
    };
    // The cases are a file that is found but cannot be decoded, an asset name with no file, a path
    // with no file, and a file without pictures. Only the first error can give a file name with
    // its extension for an asset, since the second name leads to no file.
    const Case cases[] = {
        {"Video/Garbage", true, "Garbage.mp4"},
        {"Video/Nowhere", true, "Video/Nowhere"},
        {"missing.mp4", false, "missing.mp4"},
        {"tone.ogg", false, "tone.ogg"}, // sound only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* screen = h->Instantiate("Screen");
        auto* player = screen->GetComponent<VideoPlayer>();
        auto* image = h->Find("Screen/Image")->GetComponent<UI::RawImage>();
        Counts counts;
        Watch(*player, counts);
        if (c.asAsset)
            player->SetClip(c.name);
        else
            player->SetSource(AudioVideoTest::MediaData(c.name));
        // Cleared after the source is set, so the counts below cover only Play, Prepare and the
        // frames.
        h->Log().Clear();
        player->Play();
        EXPECT_TRUE(FramesUntil(*h, [&] { return counts.errors > 0; }));
        player->Play(); // asking again does not repeat the failure
        player->Prepare();
        Frames(*h, 30);
        EXPECT_EQ(counts.errors, 1);
        EXPECT_NE(counts.lastError.find(c.named), std::string::npos) << counts.lastError;
        EXPECT_EQ(h->Log().Count(LogLevel::Error), 1);
        // Together with the total of one above, this shows that the only error line is the one
        // naming the file.
        EXPECT_EQ(h->Log().Count(LogLevel::Error, c.named), 1);
        EXPECT_EQ(counts.prepared, 0);
        EXPECT_FALSE(player->IsPrepared());
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_FALSE(image->HasContent());
        GameObject::DestroyImmediate(screen);
    }
}

// Uses a harness with default options instead of the scratch folder, so the clip comes from the
// app's own content.
TEST(VideoPlayerDemo, TheAppsDemoClipPlaysToItsEnd) {
    Testing::Harness h;
    GameObject* screen = GameObject::Create("Screen", nullptr, true);
    auto* image = screen->AddComponent<UI::RawImage>();
    auto* player = screen->AddComponent<VideoPlayer>();
    // Does by hand what targetImage does for the screens loaded from JSON.
    image->texture = player->targetTexture;
    int ended = 0;
    player->loopPointReached += [&](VideoPlayer*) { ++ended; };
    player->SetClip("Video/Demo");
    player->Play();
    ASSERT_TRUE(FramesUntil(h, [&] { return image->HasContent(); }));
    EXPECT_EQ(player->Width(), 640);
    EXPECT_EQ(player->Height(), 360);
    EXPECT_NEAR(player->Length(), 3.0, 0.1);
    const std::uint64_t first = player->targetTexture->serial;
    EXPECT_TRUE(FramesUntil(
        h, [&] { return ended == 1; }, 6000));
    // Asks for a run of new pictures over the three seconds, so a player that jumps from the first
    // picture to the end fails.
    EXPECT_GT(player->targetTexture->serial, first + 30);
    EXPECT_EQ(h.Log().Count(LogLevel::Error), 0);
}
