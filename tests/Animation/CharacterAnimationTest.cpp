// Character controllers on the real character content: clips on track 0, the return to idle after a
// one-shot clip's length, no restart on a repeated call, dressing through the event, the transition
// cloud and the speech bubble; and skeletons reaching the draw list in a canvas and in the world.

#include "Game/Script/SkeletalAnimation/CharacterAnimation.h"

#include "Engine/Content/ObjectLoader.h"
#include "Engine/Render/RenderListBuilder.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Skeleton/SkeletonAnimation.h"
#include "Engine/Testing/Harness.h"
#include "Engine/UI/Canvas.h"
#include "Game/Script/Animation/FairyAnimation.h"
#include "Game/Script/Animation/TeacherPelkoAnimation.h"
#include "Game/Script/Item/BubbleChat.h"
#include "Game/Script/SkeletalAnimation/CloudAnimation.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"

#include <gtest/gtest.h>

using namespace Engine;
using State = CharacterAnimation::AnimState;

namespace {

struct CharacterTest : ::testing::Test {
    Testing::Harness h;
    GameObject* canvas = nullptr;

    void SetUp() override {
        canvas = GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<UI::Canvas>();
    }
    template <class T> T* Spawn(std::string_view name) {
        GameObject* o = h.Instantiate("Templates/Characters/" + std::string(name), canvas->GetTransform());
        // An EXPECT, because GoogleTest's ASSERT macros only work in functions returning void. The
        // failure is recorded and null returned, so callers that go on must be ready for null.
        EXPECT_TRUE(o) << name;
        return o ? o->GetComponent<T>() : nullptr;
    }
    static std::string_view Clip(Skeleton::SkeletonAnimation* s) { return s->CurrentClip(0); }
};

TEST_F(CharacterTest, OneShotSequencesReturnToIdleAfterTheirClipsLength) {
    struct Case {
        const char* name;
        // A pointer to a member function, so that one loop can run all the sequences.
        void (CharacterAnimation::*play)();
        const char* clip;
        State state;
    };
    const Case cases[] = {
        {"jump", &CharacterAnimation::PlayJumpAnim, "jump", State::Jump},
        {"happy plays the special clip", &CharacterAnimation::PlayHappyAnim, "special", State::Special},
        {"sad", &CharacterAnimation::PlaySadAnim, "sad", State::Sad},
        {"special", &CharacterAnimation::PlaySpecialAnim, "special", State::Special},
        {"menu wave", &CharacterAnimation::PlayMenuAnim, "wave_hand", State::WaveHand}};
    for (const Case& c : cases) {
        // Each sequence gets a character of its own, destroyed at the end of the pass, so no timer
        // or state carries over into the next case.
        auto* borrik = Spawn<CharacterAnimation>("Borrik");
        ASSERT_TRUE(borrik);
        Skeleton::SkeletonAnimation* skeleton = borrik->SkeletonAnim();
        ASSERT_TRUE(skeleton && skeleton->IsValid());
        float length = skeleton->ClipDuration(c.clip);
        // Keeps the first check, at length - 0.2 s, well inside the clip.
        ASSERT_GT(length, 0.5f) << c.name;

        (borrik->*c.play)();
        EXPECT_EQ(borrik->animState, c.state) << c.name;
        EXPECT_EQ(Clip(skeleton), c.clip) << c.name;
        // The clip is looked at 0.2 s before its end and again 0.1 s after it: length - 0.2 + 0.3
        // = length + 0.1.
        h.Seconds(length - 0.2f);
        EXPECT_EQ(Clip(skeleton), c.clip) << c.name << ": back to idle too early";
        h.Seconds(0.3f);
        EXPECT_EQ(borrik->animState, State::Idle) << c.name;
        EXPECT_EQ(Clip(skeleton), "idle") << c.name;
        EXPECT_EQ(skeleton->GetAnimationState()->Current(0)->Loop(), true) << c.name;
        GameObject::DestroyImmediate(borrik->GetGameObject());
    }
}

TEST_F(CharacterTest, RepeatedPlaysNeverRestartAClipButAnEarlierReturnToIdleStillFires) {
    auto* borrik = Spawn<CharacterAnimation>("Borrik");
    Skeleton::SkeletonAnimation* skeleton = borrik->SkeletonAnim();
    borrik->PlayIdle();
    // The entry on the track identifies this run of the clip. The same entry afterwards, with more
    // than 0.4 s on it after a wait of 0.5 s, proves that idle was not started again.
    auto entry = skeleton->GetAnimationState()->Current(0);
    h.Seconds(0.5f);
    borrik->PlayIdle();
    borrik->StopMove();
    EXPECT_EQ(skeleton->GetAnimationState()->Current(0), entry);
    EXPECT_GT(entry->TrackTime(), 0.4f);

    // The jump's return to idle is not cancelled by a later sequence.
    borrik->PlayJumpAnim();
    h.Seconds(0.5f);
    borrik->PlaySadAnim();
    // The jump began 0.5 s before the sad clip, so this wait ends 0.1 s after the jump's own
    // length. The return to idle is therefore the one the jump scheduled, not one counted from the
    // start of the sad clip.
    h.Seconds(skeleton->ClipDuration("jump") - 0.5f + 0.1f);
    EXPECT_EQ(borrik->animState, State::Idle);
    EXPECT_EQ(Clip(skeleton), "idle");
}

TEST_F(CharacterTest, AnEmptyClipNameChangesTheStateButPlaysNothing) {
    auto* borrik = Spawn<CharacterAnimation>("Borrik");
    // Puts a known clip on the track first. It must still be playing after the call with the empty
    // name, although the state has moved on.
    borrik->PlayMove();
    borrik->sadAnim.clear();
    borrik->PlaySad();
    EXPECT_EQ(borrik->animState, State::Sad);
    EXPECT_EQ(Clip(borrik->SkeletonAnim()), "run");
}

TEST_F(CharacterTest, DressingEventPutsOnTheNextSkinOnEveryActiveCharacter) {
    auto* dressed = Spawn<CharacterAnimation>("Borrik");
    auto* other = Spawn<CharacterAnimation>("Borrik");
    auto* hidden = Spawn<CharacterAnimation>("Borrik");
    // All three characters run a frame while active, so the hidden one is left out because it is
    // inactive and not because it never started.
    h.Step();
    hidden->GetGameObject()->SetActive(false);
    // Only lines caused by the event are counted below.
    h.Log().Clear();

    // No frame runs before the checks, so the skin, the state and the log lines must all be in
    // place when Dispatch returns.
    QFX::EventDispatcher::Instance().Dispatch(EventKey::OnChangeSkin{.id = 0});
    for (auto* c : {dressed, other}) {
        EXPECT_EQ(c->SkeletonAnim()->GetSkeleton()->SkinName(), "hat_cap");
        EXPECT_EQ(c->animState, State::Special);
    }
    EXPECT_EQ(hidden->SkeletonAnim()->GetSkeleton()->SkinName(), "default");
    EXPECT_EQ(h.Log().Count(LogLevel::Info, "Id skin: 0"), 2);

    // The skin shows at once: the hat slot has its attachment before any frame runs.
    const auto* hat = dressed->SkeletonAnim()->GetSkeleton()->FindSlot("hat");
    ASSERT_TRUE(hat);
    EXPECT_TRUE(hat->attachment);

    // Past the last skin: reported, nothing changes.
    dressed->ChangeSkin(static_cast<int>(dressed->skins.size()));
    EXPECT_EQ(h.Log().Count(LogLevel::Error, "no skin"), 1);
    EXPECT_EQ(dressed->SkeletonAnim()->GetSkeleton()->SkinName(), "hat_cap");
}

TEST_F(CharacterTest, TeacherAndFairyGoBackAfterTheirClips) {
    auto* pelko = Spawn<TeacherPelkoAnimation>("Pelko");
    auto* fairy = Spawn<FairyAnimation>("Fairy");
    pelko->PlayHappyAnim();
    fairy->PlayPointAnim();
    EXPECT_EQ(Clip(pelko->SkeletonAnim()), "happy");
    EXPECT_EQ(Clip(fairy->SkeletonAnim()), "point");
    // Waiting for the longer of the two clips plus 0.1 s covers both returns; the one that
    // finished first simply stays in its resting clip. The fairy rests in fly, not in idle.
    h.Seconds(std::max(pelko->GetTimeAnimation(TeacherPelkoAnimation::AnimState::Happy),
                       fairy->GetTimeAnimation(FairyAnimation::AnimState::Point)) +
              0.1f);
    EXPECT_EQ(Clip(pelko->SkeletonAnim()), "idle");
    EXPECT_EQ(fairy->animState, FairyAnimation::AnimState::Fly);
    EXPECT_EQ(Clip(fairy->SkeletonAnim()), "fly");
}

// The first transition starts at 0 s and the second at 0.8 s. At 1.3 s the first would have called
// back, while the second, 0.5 s old, is still closing. At 1.1 s of its own time the second has
// called back, at 1.6 s it is opening, and at 2.6 s the shape is hidden again.
TEST_F(CharacterTest, ANewCloudTransitionCancelsTheRestOfTheRunningOne) {
    auto* cloud = Spawn<CloudAnimation>("Cloud");
    ASSERT_TRUE(cloud);
    GameObject* shape = cloud->SkeletonAnim()->GetGameObject();
    EXPECT_FALSE(shape->ActiveSelf());
    int first = 0, second = 0;
    cloud->TransitionCloud([&] { ++first; });
    EXPECT_TRUE(shape->ActiveSelf());
    EXPECT_EQ(Clip(cloud->SkeletonAnim()), "close");
    h.Seconds(0.8f);
    cloud->TransitionCloud([&] { ++second; });
    // The close clip starts from the beginning although it was already playing, unlike the
    // repeated plays of a character, which leave their clip alone.
    EXPECT_EQ(cloud->SkeletonAnim()->GetAnimationState()->Current(0)->TrackTime(), 0);
    h.Seconds(0.5f); // past the first transition's step
    EXPECT_EQ(first, 0);
    EXPECT_EQ(Clip(cloud->SkeletonAnim()), "close");
    h.Seconds(0.6f);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(cloud->animState, CloudAnimation::AnimState::Idle);
    h.Seconds(0.5f);
    EXPECT_EQ(Clip(cloud->SkeletonAnim()), "open");
    EXPECT_TRUE(shape->ActiveSelf());
    h.Seconds(1.0f);
    EXPECT_FALSE(shape->ActiveSelf());
    // Checked again at the very end: the cancelled callback never came late, and the other one ran
    // just once.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(CharacterTest, BubbleClosedBeforeItsDelayNeverShowsAndOpensAgainOnCompletion) {
    GameObject* o = GameObject::Create("Bubble", canvas->GetTransform(), true);
    auto* bubble = o->AddComponent<BubbleChat>();
    // A scale of 0 is how the bubble is hidden; fully popped up it is 1.
    o->GetTransform()->SetLocalScale({0, 0, 0});
    h.Step(); // starts: the pop-up is pending
    h.Seconds(2);
    QFX::EventDispatcher::Instance().Dispatch(EventKey::OnSpawnSession{.id = 1});
    // The scale is still 0 after this wait, so closing dropped the pending pop-up instead of
    // postponing it.
    h.Seconds(20);
    EXPECT_EQ(o->GetTransform()->LocalScale().x, 0);

    QFX::EventDispatcher::Instance().Dispatch(EventKey::OnCompleteSession{.id = 1});
    // The longest delay plus the pop itself, with 0.1 s to spare, so the bubble is fully open
    // whatever delay was used.
    h.Seconds(BubbleChat::DelayMax + BubbleChat::PopSeconds + 0.1f);
    EXPECT_FLOAT_EQ(o->GetTransform()->LocalScale().x, 1);

    bubble->CloseBubble();
    // Closing takes effect during the call, without a frame or an animation in between.
    EXPECT_EQ(o->GetTransform()->LocalScale().x, 0);
}

TEST_F(CharacterTest, SkeletonsDrawInACanvasAtCanvasScaleAndInTheWorld) {
    auto* ui = Spawn<CharacterAnimation>("Borrik");
    GameObject* world = GameObject::Create("WorldBorrik");
    world->GetTransform()->SetPosition({3, -2, 0});
    auto* worldSkeleton = world->AddComponent<Skeleton::SkeletonAnimation>();
    worldSkeleton->skeleton = "Borrik";
    h.Step(2);

    DrawList list;
    RenderListBuilder::Build(h.GetRuntime().Scenes(), list);
    auto bounds = [&](const GameObject* source) {
        // An inside-out rectangle: its right edge is 1e9 - 2e9 = -1e9, so the first vertex sets
        // all four sides. A first vertex at x = 3 gives x1 = 3, then x = 3 and width 0, and later
        // ones only widen it.
        Rect r{1e9f, 1e9f, -2e9f, -2e9f};
        int n = 0;
        for (const DrawCommand& c : list.commands)
            if (c.source == source) {
                ++n;
                for (const DrawVertex& v : c.vertices) {
                    // The right and top edges are worked out before x and y move, because width
                    // and height are relative to the old corner.
                    float x1 = std::max(r.x + r.width, v.position.x),
                          y1 = std::max(r.y + r.height, v.position.y);
                    r.x = std::min(r.x, v.position.x), r.y = std::min(r.y, v.position.y);
                    r.width = x1 - r.x, r.height = y1 - r.y;
                }
            }
        // The skeleton has to arrive as several draw commands. This also catches a source that
        // drew nothing, whose rectangle would still be inside out.
        EXPECT_GT(n, 5);
        return r;
    };
    Rect inCanvas = bounds(ui->GetGameObject());
    Rect inWorld = bounds(world);
    // The same file at scale 1 covers the same world size in both places.
    EXPECT_NEAR(inCanvas.width, inWorld.width, 0.05f);
    EXPECT_NEAR(inCanvas.height, inWorld.height, 0.05f);
    // Two skeletons shrunk to almost nothing would also match each other, so the size itself is
    // checked as well.
    EXPECT_GT(inWorld.height, 2);
    EXPECT_NEAR(inWorld.y, -2, 0.3f); // the root stands on the floor between the feet
}

TEST_F(CharacterTest, AMissingSkeletonIsOneErrorAndTheControllersDoNothing) {
    GameObject* o = GameObject::Create("Ghost", canvas->GetTransform(), true);
    auto* skeleton = o->AddComponent<Skeleton::SkeletonAnimation>();
    skeleton->skeleton = "Nobody";
    auto* c = o->AddComponent<CharacterAnimation>();
    // A component added by hand has no template to fill in its clip names. With an empty name
    // nothing would play anyway, and the missing skeleton would not be what the test exercises.
    c->jumpAnim = "jump";
    h.Step();
    c->PlayJumpAnim();
    h.Step(3);
    // Without a skeleton even the state stays as it was, unlike the empty clip name above, which
    // still changes it.
    EXPECT_EQ(c->animState, State::Idle);
    // One error after several frames and a play call: the failed load is not reported again on
    // each of them.
    EXPECT_EQ(h.Log().Count(LogLevel::Error, "Skeletons/Nobody.json"), 1);
}

} // namespace
