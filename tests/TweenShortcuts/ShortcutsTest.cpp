// Tween shortcuts on real engine objects, driven by the engine's own frame loop.

#include "Engine/Tween/Shortcuts.h"

#include "Engine/Render/Camera.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Testing/Harness.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"

#include <functional>
#include <gtest/gtest.h>

using namespace Engine;
namespace T = Engine::Tween;

namespace {

// The last argument gives the object a RectTransform, which the anchor and size cases need.
GameObject* Ui(const char* name) {
    return GameObject::Create(name, nullptr, true);
}

} // namespace

TEST(TweenShortcuts, EachShortcutDrivesItsPropertyToTheEnd) {
    Testing::Harness h;
    // A table row: start prepares the object, adding a component or setting a position where
    // needed, and returns the running tween; atEnd inspects the object afterwards. Most rows
    // compare exactly, because a finished tween writes its end value itself; a few allow a small
    // tolerance.
    struct Case {
        const char* name;
        std::function<T::Handle(GameObject*)> start;
        std::function<bool(GameObject*)> atEnd;
    };
    const Case cases[] = {
        {"Move",
         [](GameObject* o) {
             return T::Move(o->GetTransform(), {1, 2, 0}, 0.5f);
         },
         [](GameObject* o) {
             return Vector3::Distance(o->GetTransform()->Position(), {1, 2, 0}) < 1e-4f;
         }},
        {"MoveY keeps x",
         [](GameObject* o) {
             // A non-zero x would show up a shortcut that overwrites the whole position rather
             // than y alone.
             o->GetTransform()->SetPosition({3, 0, 0});
             return T::MoveY(o->GetTransform(), -2, 0.5f);
         },
         [](GameObject* o) {
             return o->GetTransform()->Position() == Vector3{3, -2, 0};
         }},
        {"AnchorPos",
         [](GameObject* o) {
             return T::AnchorPos(o->GetRectTransform(), {40, -30}, 0.5f);
         },
         [](GameObject* o) {
             return o->GetRectTransform()->AnchoredPosition() == Vector2{40, -30};
         }},
        {"SizeY keeps width", [](GameObject* o) { return T::SizeY(o->GetRectTransform(), 300, 0.5f); },
         [](GameObject* o) {
             // The width of 100 is what a new object starts with; the row never sets it.
             return o->GetRectTransform()->SizeDelta() == Vector2{100, 300};
         }},
        {"Scale uniform", [](GameObject* o) { return T::Scale(o->GetTransform(), 2.0f, 0.5f); },
         [](GameObject* o) {
             return o->GetTransform()->LocalScale() == Vector3{2, 2, 2};
         }},
        {"LocalRotate",
         [](GameObject* o) {
             return T::LocalRotate(o->GetTransform(), {0, 0, 90}, 0.5f);
         },
         [](GameObject* o) { return std::abs(o->GetTransform()->LocalEulerAngles().z - 90) < 1e-2f; }},
        {"Fade image", [](GameObject* o) { return T::Fade(o->AddComponent<UI::Image>(), 0.25f, 0.5f); },
         [](GameObject* o) {
             // Only alpha may change, so the image's white stays in the other three channels.
             return o->GetComponent<UI::Image>()->color == Color{1, 1, 1, 0.25f};
         }},
        {"Tint sprite",
         [](GameObject* o) {
             return T::Tint(o->AddComponent<SpriteRenderer>(), {1, 0, 0, 1}, 0.5f);
         },
         [](GameObject* o) {
             return o->GetComponent<SpriteRenderer>()->color == Color{1, 0, 0, 1};
         }},
        {"Fade group", [](GameObject* o) { return T::Fade(o->AddComponent<UI::CanvasGroup>(), 0, 0.5f); },
         [](GameObject* o) { return o->GetComponent<UI::CanvasGroup>()->alpha == 0; }},
        {"Fill", [](GameObject* o) { return T::Fill(o->AddComponent<UI::Image>(), 0.3f, 0.5f); },
         [](GameObject* o) { return std::abs(o->GetComponent<UI::Image>()->fillAmount - 0.3f) < 1e-6f; }},
        {"OrthoSize", [](GameObject* o) { return T::OrthoSize(o->AddComponent<Camera>(), 7, 0.5f); },
         [](GameObject* o) { return o->GetComponent<Camera>()->orthographicSize == 7; }},
        {"TypeText",
         [](GameObject* o) { return T::TypeText(o->AddComponent<UI::Text>(), "<b>Hi</b>!", 0.5f); },
         [](GameObject* o) { return o->GetComponent<UI::Text>()->text == "<b>Hi</b>!"; }},
    };
    for (const Case& c : cases) {
        GameObject* o = Ui(c.name);
        T::Handle tween = c.start(o);
        EXPECT_TRUE(tween.IsActive()) << c.name;
        // The shortcut must set the target by itself. Killing by object and dropping the tweens of
        // destroyed objects both depend on it.
        EXPECT_EQ(tween.Target() != nullptr, true) << c.name;
        // 0.1 s longer than the tweens run, so the frame steps need not add up to exactly 0.5 s.
        h.Seconds(0.6f);
        EXPECT_FALSE(tween.IsActive()) << c.name;
        EXPECT_TRUE(c.atEnd(o)) << c.name;
    }
}

TEST(TweenShortcuts, TypedTextKeepsTagsWholeHalfway) {
    Testing::Harness h;
    auto* text = Ui("Text")->AddComponent<UI::Text>();
    // Half the time shows two of the four visible letters: tags do not count as letters, and the
    // closing tag is there from the start, so the text is well formed on the way. Two letters also
    // mean an even pace; OutQuad would be at 0.75 by then, which is three.
    T::TypeText(text, "<color=red>abcd</color>", 1.0f);
    h.Seconds(0.5f);
    EXPECT_EQ(text->text, "<color=red>ab</color>");
}

TEST(TweenShortcuts, DestroyedObjectDropsItsTweenQuietly) {
    Testing::Harness h;
    GameObject* o = Ui("Moving");
    auto* image = o->AddComponent<UI::Image>();
    bool completed = false;
    T::Handle move = T::Move(o->GetTransform(), {5, 0, 0}, 1.0f);
    T::Handle fade = T::Fade(image, 0, 1.0f).OnComplete([&] { completed = true; });
    // Both tweens are well under way but far from their end, so nothing below can be mistaken for
    // an ordinary completion.
    h.Seconds(0.3f);
    ASSERT_TRUE(move.IsActive());
    GameObject::Destroy(o);
    // A few frames let the tweens be updated after the destruction. Touching the dead object or
    // reporting it would show in the log counts below.
    h.Step(3);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(completed);
    EXPECT_EQ(h.Log().Count(LogLevel::Error), 0);
    EXPECT_EQ(h.Log().Count(LogLevel::Warning), 0);
}

TEST(TweenShortcuts, StartValueIsReadAfterTheDelay) {
    Testing::Harness h;
    Transform* t = Ui("Late")->GetTransform();
    T::Handle move = T::Move(t, {10, 0, 0}, 1.0f).SetDelay(0.5f).SetEase(T::Ease::Linear);
    h.Seconds(0.25f);
    t->SetPosition({6, 0, 0}); // moved by someone else while the tween waits
    h.Seconds(0.75f);          // half-way through the run
    // Of the 0.75 s, 0.25 s ends the delay and 0.5 s runs: 6 + (10 - 6) * 0.5 = 8. At 4 units per
    // second the tolerance allows 0.05 s of frame rounding, while a start value read at creation
    // would give 5, far outside it.
    EXPECT_NEAR(t->Position().x, 8, 0.2f);
    EXPECT_TRUE(move.IsActive());
}

TEST(TweenShortcuts, GameTimeTweensWaitWhileTheTimeScaleIsZeroRealTimeOnesRun) {
    Testing::Harness h;
    Transform* game = Ui("Game")->GetTransform();
    Transform* real = Ui("Real")->GetTransform();
    T::Scale(game, 3.0f, 1.0f);
    T::Scale(real, 3.0f, 1.0f).SetUpdate(true);
    // Set before the first frame, so the game-time tween has not moved at all and its scale can be
    // compared exactly with 1.
    Time::SetTimeScale(0);
    h.Seconds(1.1f);
    EXPECT_EQ(game->LocalScale(), (Vector3{1, 1, 1}));
    EXPECT_EQ(real->LocalScale(), (Vector3{3, 3, 3}));
    // The waiting tween was held, not dropped: once time runs again it needs its full second and
    // still reaches 3.
    Time::SetTimeScale(1);
    h.Seconds(1.1f);
    EXPECT_EQ(game->LocalScale(), (Vector3{3, 3, 3}));
}

TEST(TweenShortcuts, KillByObjectStopsItsTweensWhereTheyAre) {
    Testing::Harness h;
    Transform* t = Ui("Killed")->GetTransform();
    Transform* other = Ui("Other")->GetTransform();
    // Two tweens of different properties share the target t, while the third has a target of its
    // own.
    T::Handle a = T::Move(t, {4, 0, 0}, 1.0f);
    T::Handle b = T::Scale(t, 2.0f, 1.0f);
    T::Handle c = T::Move(other, {4, 0, 0}, 1.0f);
    h.Seconds(0.5f);
    float x = t->Position().x;
    // The transform alone is the key, so the move and the scale both end and the count is 2.
    EXPECT_EQ(T::Kill(t), 2);
    h.Seconds(0.2f);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    EXPECT_TRUE(c.IsActive());
    // Exact equality holds because nothing writes the position after the kill.
    EXPECT_EQ(t->Position().x, x);
}

TEST(TweenShortcuts, NextBootStartsWithoutTheLastBootsTweens) {
    // Kept outside the block so that the handle outlives the harness it was made under.
    T::Handle left;
    {
        Testing::Harness h;
        // Ten seconds long, so two frames cannot finish it; only the end of the boot can.
        left = T::Move(Ui("Left")->GetTransform(), {1, 0, 0}, 10.0f);
        h.Step(2);
        ASSERT_TRUE(left.IsActive());
    }
    Testing::Harness h;
    // The default manager is shared by the whole process. A tween left in it would go on running
    // against objects of the previous boot.
    EXPECT_FALSE(left.IsActive());
    EXPECT_EQ(T::Manager::Default().ActiveCount(), 0);
}
