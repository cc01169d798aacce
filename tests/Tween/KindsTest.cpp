/*
 * Drives the different kinds of tween, from rotations, jumps, paths and shakes to text, vectors
 * and colours, with a hand-stepped clock and compares the values they write. A tween reads its
 * start through a getter lambda and writes back through a setter, so the tested state lives in the
 * fixture or in locals of the test. Expected numbers follow from the elapsed share of the
 * duration, which linear easing keeps simple. The rich-text helpers behind typed text are also
 * checked directly, without a manager.
 */
#include "Engine/Tween/Manager.h"
#include "Engine/Tween/RichText.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Engine;
using namespace Engine::Tween;

namespace {

class KindsFixture : public ::testing::Test {
protected:
    Manager tweens;
    Vector3 position;
    Quaternion rotation;
    std::string text;

    auto GetPos() {
        return [this] { return position; };
    }
    auto SetPos() {
        return [this](Vector3 v) { position = v; };
    }
    // Always one second long and linear, so the time passed equals the share of the turn done.
    Handle Rotate(Vector3 to, RotateMode mode) {
        return tweens.Rotate([this] { return rotation; }, [this](Quaternion q) { rotation = q; }, to, 1, mode)
            .SetEase(Ease::Linear);
    }
    // Read back from the quaternion, which keeps no whole turns: -90 comes out as 270.
    float AngleZ() const { return rotation.EulerAngles().z; }
    // Passes the same step to both time arguments of Update, so it makes no difference which one a
    // tween follows.
    void Game(float dt) { tweens.Update(dt, dt); }
};

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

} // namespace

// From 350 to 30 the short way is +40, so a quarter of the time adds 10 and lands on 360, which
// reads as 0. The long way, -320, would be at 270 by then.
TEST_F(KindsFixture, FastRotationTakesTheShortWayRound) {
    rotation = Quaternion::Euler(0, 0, 350);
    Rotate({0, 0, 30}, RotateMode::Fast);
    Game(0.25f);
    EXPECT_NEAR(AngleZ(), 0, 1e-2f); // through 0, not back through 180
    Game(0.75f);
    EXPECT_NEAR(AngleZ(), 30, 1e-2f);
}

TEST_F(KindsFixture, FastBeyond360SpinsTheWholeDifference) {
    std::vector<float> angles;
    tweens
        .Rotate([this] { return rotation; },
                [&](Quaternion q) {
                    rotation = q;
                    angles.push_back(q.EulerAngles().z);
                },
                {0, 0, -720}, 1, RotateMode::FastBeyond360)
        .SetEase(Ease::Linear);
    Game(0.125f); // -90
    EXPECT_NEAR(AngleZ(), 270, 1e-2f);
    // 0.625 s of -720 degrees per second is -450, one full turn past -90, so the reading is 270
    // again.
    Game(0.5f); // -450
    EXPECT_NEAR(AngleZ(), 270, 1e-2f);
    Game(0.375f);
    EXPECT_NEAR(std::fmod(AngleZ(), 360.0f), 0, 1e-2f);

    // The same target in the shortest mode is no turn at all.
    rotation = Quaternion::Identity();
    angles.clear();
    Rotate({0, 0, -1440}, RotateMode::Fast);
    Game(0.5f);
    EXPECT_NEAR(std::fmod(AngleZ(), 360.0f), 0, 1e-2f);
}

// Here the given angles are added, not aimed at: 40 + 90 = 130, then 130 - 30 = 100. With turns
// about z alone, the world and local axes agree.
TEST_F(KindsFixture, AxisAddRotationsBuildOnTheCurrentRotation) {
    rotation = Quaternion::Euler(0, 0, 40);
    Rotate({0, 0, 90}, RotateMode::WorldAxisAdd);
    Game(1);
    EXPECT_NEAR(AngleZ(), 130, 1e-2f);
    Rotate({0, 0, -30}, RotateMode::LocalAxisAdd);
    Game(1);
    EXPECT_NEAR(AngleZ(), 100, 1e-2f);
}

TEST_F(KindsFixture, JumpArcsReachThePowerAndLandOnTheEnd) {
    position = {0, 0, 0};
    // Two jumps of power 3 share the second, so each arc lasts 0.5 s and peaks 3 above the
    // straight line to the end.
    tweens.Jump(GetPos(), SetPos(), {4, 2, 0}, 3, 2, 1).SetEase(Ease::Linear);
    Game(0.25f); // top of the first arc
    ExpectNear(position, {1, 0.5f + 3, 0});
    Game(0.25f); // between the arcs: on the straight line
    ExpectNear(position, {2, 1, 0});
    Game(0.5f);
    ExpectNear(position, {4, 2, 0});
}

TEST_F(KindsFixture, PathRunsThroughWaypointsAtConstantSpeedAndReportsEach) {
    position = {0, 0, 0};
    const Vector3 points[] = {{3, 0, 0}, {3, 4, 0}, {0, 4, 0}}; // legs of 3, 4 and 3
    std::vector<int> reached;
    // Being speed based, the 5 means units per second. The legs add up to 10 units, hence the
    // duration of 2 s checked below.
    Handle h = tweens.Path(GetPos(), SetPos(), points, 5)
                   .SetSpeedBased()
                   .SetEase(Ease::Linear)
                   .OnWaypointChange([&](int k) { reached.push_back(k); });
    Game(0.5f); // 2.5 units
    ExpectNear(position, {2.5f, 0, 0});
    EXPECT_EQ(reached, (std::vector<int>{0}));
    Game(0.5f); // 5 units: 2 along the second leg
    ExpectNear(position, {3, 2, 0});
    EXPECT_EQ(reached, (std::vector<int>{0, 1}));
    EXPECT_FLOAT_EQ(h.Duration(), 2);
    Game(1);
    ExpectNear(position, {0, 4, 0});
    // The last step passes the corner at 7 units and the end at 10. Both are reported, in order,
    // although they fall in one update; index 0 stands for the start point.
    EXPECT_EQ(reached, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(KindsFixture, ShakeStaysWithinStrengthEndsAtRestAndRepeatsWithTheSeed) {
    auto run = [&](std::uint32_t seed) {
        tweens.SetRandomSeed(seed);
        position = {5, 5, 0};
        std::vector<Vector3> seen;
        tweens.Shake(
            GetPos(),
            [&](Vector3 v) {
                position = v;
                seen.push_back(v);
            },
            1, {2, 1, 0}, 10, 90);
        for (int i = 0; i < 60; ++i)
            Game(1.0f / 60);
        // Sixty float steps of 1/60 may add up to slightly less than 1, so a little extra time
        // makes sure the shake has ended.
        Game(0.1f);
        return seen;
    };
    std::vector<Vector3> first = run(7);
    ExpectNear(position, {5, 5, 0});
    bool moved = false;
    for (Vector3 v : first) {
        EXPECT_LE(std::fabs(v.x - 5), 2.0001f);
        EXPECT_LE(std::fabs(v.y - 5), 1.0001f);
        EXPECT_FLOAT_EQ(v.z, 0);
        // Without this, a shake that never moved would pass the limits above.
        moved = moved || std::fabs(v.x - 5) > 0.2f;
    }
    EXPECT_TRUE(moved);
    // Exact equality holds because both runs use the same seed, start and steps.
    EXPECT_EQ(run(7), first);
    EXPECT_NE(run(8), first);
}

TEST_F(KindsFixture, TextIsTypedLetterByLetterWithTagsKeptWhole) {
    // Collects each value the setter receives, so an extra or missing write also fails the
    // comparison.
    std::vector<std::string> shown;
    tweens.Text([this] { return text; },
                [&](std::string_view s) {
                    text = s;
                    shown.emplace_back(s);
                },
                "Hi <color=red>yo</color>!", 6);
    for (int i = 0; i < 6; ++i)
        Game(1);
    EXPECT_EQ(shown, (std::vector<std::string>{"H", "Hi", "Hi ", "Hi <color=red>y</color>",
                                               "Hi <color=red>yo</color>", "Hi <color=red>yo</color>!"}));
}

// Each typed letter takes the place of one old letter. The target is shorter, so the tail "cd" is
// still there at the end.
TEST_F(KindsFixture, TextReplacesTheOldTextLetterByLetter) {
    text = "abcd";
    tweens.Text([this] { return text; }, [this](std::string_view s) { text = s; }, "XY", 1);
    Game(0.5f);
    EXPECT_EQ(text, "Xbcd");
    Game(0.5f);
    EXPECT_EQ(text, "XYcd");
}

TEST(RichText, CountsLettersNotTagsOrBytes) {
    struct Case {
        const char* text;
        int letters;
    };
    const Case cases[] = {
        {"", 0},
        {"<b>bold</b>", 4},
        {"<color=#ff0000>é!</color>", 2}, // é is two bytes, one letter
        {"1 < 2", 5},                     // a lone '<' is a letter
        {"a<br>b", 2},
        {"<size=40>unclosed", 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RichText::CountLetters(c.text), c.letters) << c.text;
}

// The text is cut after the given number of letters and the open tags are closed from the inside
// out. With no letters, no tags are written either, and a <br> gets no closing tag. Results are
// appended, hence the clearing in between.
TEST(RichText, TypedPrefixClosesOpenTags) {
    std::string out;
    RichText::AppendTyped("<b>a<i>bc</i></b>d", 2, out);
    EXPECT_EQ(out, "<b>a<i>b</i></b>");
    out.clear();
    RichText::AppendTyped("<b>a<i>bc</i></b>d", 0, out);
    EXPECT_EQ(out, "");
    out.clear();
    RichText::AppendTyped("é<br>ü", 2, out);
    EXPECT_EQ(out, "é<br>ü");
}

TEST_F(KindsFixture, VectorAndColourTweensMoveEveryComponent) {
    Vector2 anchored{0, 10};
    Color colour{1, 1, 1, 0};
    tweens.To([&] { return anchored; }, [&](Vector2 v) { anchored = v; }, Vector2{10, 0}, 1)
        .SetEase(Ease::Linear);
    tweens.To([&] { return colour; }, [&](Color c) { colour = c; }, Color{0, 0.5f, 1, 1}, 1)
        .SetEase(Ease::Linear);
    // Halfway, each component is the mean of its ends: green goes from 1 to 0.5 and reads 0.75,
    // while blue stays at 1.
    Game(0.5f);
    EXPECT_EQ(anchored, (Vector2{5, 5}));
    EXPECT_EQ(colour, (Color{0.5f, 0.75f, 1, 0.5f}));
}
