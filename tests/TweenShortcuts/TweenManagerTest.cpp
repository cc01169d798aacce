// The framework's tween helpers: durations of the velocity forms, long forms, kills, gestures and
// the settings asset.

#include "QFXLib/Common/TweenManager.h"

#include "Engine/Runtime/Time.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Storage/Files.h"
#include "Engine/Testing/Harness.h"
#include "Engine/UI/Image.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace Engine;
using QFX::Common::TweenManager;

namespace {

// Gives each case an object of its own, so tweens made side by side do not drive the same
// transform.
Transform* At(Vector3 p) {
    Transform* t = GameObject::Create("Thing", nullptr, true)->GetTransform();
    t->SetPosition(p);
    return t;
}

} // namespace

TEST(TweenManagerHelpers, VelocityFormsTakeTheirDurationFromTheDistanceLeft) {
    Testing::Harness h;
    TweenManager& m = TweenManager::Instance();
    auto* rt = GameObject::Create("Rect", nullptr, true)->GetRectTransform();
    rt->SetAnchoredPosition({0, 0});
    auto* image = rt->GetGameObject()->AddComponent<UI::Image>();
    // The fill case starts here: (1 - 0.2) / 0.4 = 2 s.
    image->fillAmount = 0.2f;
    struct Case {
        const char* name;
        Tween::Handle tween;
        float duration;
    };
    // Duration is distance over velocity, fixed when the tween is made, so no frame has to run.
    // The vector forms use the straight line: (3, 4) is 5 long, at 2 per second 2.5 s; (30, 40) is
    // 50, at 100 per second 0.5 s; the jump covers (6, 8), so 10 at 5 is 2 s. The distance has no
    // sign: shrinking from 2 to 0.5 at 3 takes 0.5 s.
    const Case cases[] = {
        {"move 3-4-5 at 2", m.TweenMoveVelocity(At({0, 0, 0}), {3, 4, 0}, 2), 2.5f},
        {"move local x", m.TweenMoveVelocityX(At({1, 0, 0}), 7, 3, true), 2},
        {"move y, long form sets y first", m.TweenMoveVelocityY(At({0, 9, 0}), 1.0f, 5.0f, 4.0f), 1},
        {"scale from current x", m.TweenScaleVelocity(At({}), 3, 4), 0.5f},
        {"scale long form shrinking", m.TweenScaleVelocity(At({}), 2.0f, 0.5f, 3.0f), 0.5f},
        {"anchor 2D", m.TweenMoveAnchorVelocity(rt, {30, 40}, 100), 0.5f},
        {"fill", m.TweenFillImageVelocity(image, 1.0f, 0.4f), 2},
        {"jump uses world distance", m.TweenJumpVelocity(At({0, 0, 0}), {6, 8, 0}, 1, 1, 5), 2},
        {"float", m.TweenFloatVelocity(10, 4, 3, Callback<float>([&m](float) { (void)m; })), 2},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.tween.Duration(), c.duration, 1e-4f) << c.name;
}

TEST(TweenManagerHelpers, EqualValuesGiveATweenThatEndsAtOnce) {
    Testing::Harness h;
    Transform* t = At({2, 2, 0});
    bool done = false;
    // The distance is 0, so the duration is too. The callback is attached after the tween is made
    // and still runs, since completion waits for the next frame.
    auto tween = TweenManager::Instance().TweenMoveVelocity(t, {2, 2, 0}, 5).OnComplete([&] { done = true; });
    EXPECT_EQ(tween.Duration(), 0);
    h.Step(1);
    EXPECT_TRUE(done);
    EXPECT_FALSE(tween.IsActive());
}

TEST(TweenManagerHelpers, ANonPositiveVelocityEndsAtOnceWithAWarning) {
    Testing::Harness h;
    Transform* t = At({0, 0, 0});
    // A velocity of 0 gives no usable duration from 1 / 0; the helper warns and uses 0 seconds,
    // and the object still arrives at its target in the next frame.
    auto tween = TweenManager::Instance().TweenMoveVelocity(t, {1, 0, 0}, 0);
    EXPECT_EQ(tween.Duration(), 0);
    EXPECT_EQ(h.Log().Count(LogLevel::Warning, "Velocity"), 1);
    h.Step(1);
    EXPECT_EQ(t->Position(), (Vector3{1, 0, 0}));
}

TEST(TweenManagerHelpers, UnscaledHelpersRunWhileTheGameIsPaused) {
    Testing::Harness h;
    TweenManager& m = TweenManager::Instance();
    Transform* paused = At({});
    Transform* running = At({});
    m.TweenMoveTime(paused, {1, 0, 0}, 0.5f);
    // The last argument puts this tween on real time; the one above keeps the default, game time.
    m.TweenMoveTime(running, {1, 0, 0}, 0.5f, false, true);
    // Stopped before the first frame, so the paused object must still be exactly at 0.
    Time::SetTimeScale(0);
    h.Seconds(0.6f);
    EXPECT_EQ(paused->Position().x, 0);
    EXPECT_EQ(running->Position().x, 1);
}

TEST(TweenManagerHelpers, KillTweenStopsWithoutCompletingAndIgnoresEndedTweens) {
    Testing::Harness h;
    TweenManager& m = TweenManager::Instance();
    Transform* t = At({});
    bool completed = false;
    auto tween = m.TweenMoveTime(t, {4, 0, 0}, 1).OnComplete([&] { completed = true; });
    h.Seconds(0.5f);
    m.KillTween(tween);
    float x = t->Position().x;
    // Long enough for the tween to have finished had it survived the kill.
    h.Seconds(1);
    EXPECT_FALSE(completed);
    EXPECT_EQ(t->Position().x, x);
    m.KillTween(tween); // already killed: nothing happens
    // Runs back to 0 on the same transform, and ends before it is killed; the late kill must
    // neither move the object nor log a warning.
    auto quick = m.TweenMoveTime(t, {0, 0, 0}, 0.1f);
    h.Seconds(0.2f);
    m.KillTween(quick); // already completed
    EXPECT_EQ(t->Position().x, 0);
    EXPECT_EQ(h.Log().Count(LogLevel::Warning), 0);
}

TEST(TweenManagerHelpers, ScaleToShowStartsFromZeroEvenAtFullSize) {
    Testing::Harness h;
    Transform* t = At({});
    TweenManager::Instance().ScaleToShow(t);
    // The zero scale is written by the call itself, before any frame. The object already stands at
    // full size, so a tween from its current scale would have nothing to show.
    EXPECT_EQ(t->LocalScale(), (Vector3{0, 0, 0}));
    h.Seconds(0.2f);
    EXPECT_GT(t->LocalScale().x, 0.5f);
    h.Seconds(0.3f);
    EXPECT_EQ(t->LocalScale(), (Vector3{1, 1, 1}));
}

TEST(TweenManagerHelpers, GesturesRunTheirStepsInOrder) {
    Testing::Harness h;
    TweenManager& m = TweenManager::Instance();
    Transform* shaken = At({});
    auto fail = m.ShakeFail(shaken);
    // The handle covers the whole gesture, 0.4 s, not just its first step.
    EXPECT_NEAR(fail.Duration(), 0.4f, 1e-5f);
    // The first swing peaks here. The next 0.35 s brings the total to 0.45 s, past the end, and
    // the object is upright again.
    h.Seconds(0.1f);
    EXPECT_NEAR(shaken->LocalEulerAngles().z, 15, 0.5f);
    h.Seconds(0.35f);
    EXPECT_NEAR(shaken->LocalEulerAngles().z, 0, 0.01f);

    Transform* confirmed = At({});
    int calls = 0;
    m.ScaleConfirm(confirmed, [&] { ++calls; });
    // Near the peak of the pulse. By 0.35 s in total it is back at 1 and has called back once.
    h.Seconds(0.2f);
    EXPECT_NEAR(confirmed->LocalScale().x, 1.2f, 0.02f);
    h.Seconds(0.15f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(confirmed->LocalScale(), (Vector3{1, 1, 1}));

    Transform* landed = At({});
    auto pending = m.TweenMoveTime(landed, {5, 0, 0}, 2); // killed by the landing squash
    m.FallToGroundAnim(landed);
    // Checked before any frame runs: the landing kills the object's other tweens when it is
    // called. Otherwise the move would go on under the squash for 2 s.
    EXPECT_FALSE(pending.IsActive());
    h.Seconds(0.1f);
    // The squash is deepest at about 0.1 s and must be fully undone by 0.3 s, so that no gesture
    // leaves the object deformed.
    EXPECT_NEAR(landed->LocalScale().y, 0.9f, 0.01f);
    h.Seconds(0.2f);
    EXPECT_EQ(landed->LocalScale(), (Vector3{1, 1, 1}));
}

TEST(TweenManagerHelpers, MissingSettingsAssetLogsOnEveryUseAndLeavesTweensOff) {
    std::filesystem::path empty = std::filesystem::temp_directory_path() / "borrik-tween-no-content";
    std::filesystem::create_directories(empty);
    // An empty content directory means that the settings asset cannot be found.
    Testing::Harness h({.contentDir = empty.string()});
    Transform* t = At({});
    // The helper still returns a handle, but an inactive one, so callers can chain on it or kill
    // it as usual.
    auto tween = TweenManager::Instance().TweenMoveTime(t, {1, 0, 0}, 0.1f);
    EXPECT_FALSE(tween.IsActive());
    // Asking for the instance is a use by itself: it logs the second of the two errors counted
    // below.
    TweenManager::Instance();
    EXPECT_EQ(h.Log().Count(LogLevel::Error, "[TweenManager]"), 2);
    h.Seconds(0.2f);
    EXPECT_EQ(t->Position().x, 0);
}
