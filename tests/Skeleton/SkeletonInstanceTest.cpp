// Posing: skins, setup pose, curves, world transforms and the draw list.

#include "Engine/Skeleton/SkeletonInstance.h"

#include "Engine/Core/Log.h"
#include "Engine/Skeleton/ClipApply.h"
#include "SkeletonTestSupport.h"

using namespace Engine::Skeleton;
using Engine::Vector2;

namespace {

using Sprites = std::vector<std::string>;

// Gives each test the example skeleton and a fresh instance of it. The order of the two members
// matters: instance is built from data, so data has to be declared, and therefore initialised,
// first.
class ExampleSkeleton : public testing::Test {
protected:
    std::shared_ptr<const SkeletonData> data = LoadExample();
    SkeletonInstance instance{data};

    // Static because it runs in a member initialiser, before the fixture is complete. It uses
    // EXPECT rather than ASSERT because gtest's fatal assertions only work in functions that
    // return void.
    static std::shared_ptr<const SkeletonData> LoadExample() {
        auto r =
            LoadSkeletonFile(SkeletonTest::ContentPath("Skeletons/Example.json"), "Skeletons/Example.json");
        EXPECT_TRUE(r) << r.error;
        return r.data;
    }
    // Updates the transforms before reading the draw list, so the names reflect slot and skin
    // changes made since the last call. The names come out in draw order, which is why the tests
    // compare whole lists.
    std::vector<std::string> DrawnSprites() {
        instance.UpdateWorldTransforms();
        std::vector<std::string> out;
        for (const DrawItem& item : instance.DrawList())
            out.emplace_back(item.sprite);
        return out;
    }
    int Bone(const char* name) const { return data->FindBone(name); }
};

} // namespace

TEST_F(ExampleSkeleton, SkinSwapsAttachmentsAndFallsBackToDefault) {
    EXPECT_EQ(instance.SkinName(), "default");
    EXPECT_EQ(DrawnSprites(), (Sprites{"Skeletons/Example/body", "Skeletons/Example/arm"}));
    ASSERT_TRUE(instance.SetSkin("blue"));
    EXPECT_EQ(instance.SkinIndex(), 1);
    // "blue" has its own body; the arm comes from the default skin.
    EXPECT_EQ(DrawnSprites(), (Sprites{"Skeletons/Example/body_blue", "Skeletons/Example/arm"}));
    ASSERT_TRUE(instance.SetSkin(0));
    EXPECT_EQ(DrawnSprites(), (Sprites{"Skeletons/Example/body", "Skeletons/Example/arm"}));
}

TEST_F(ExampleSkeleton, UnknownSkinIsAnErrorAndChangesNothing) {
    // Starting from a skin other than the default shows that a refused call keeps the current skin
    // instead of falling back to the first one.
    instance.SetSkin("blue");
    Engine::LogCapture log;
    EXPECT_FALSE(instance.SetSkin("pyjamas"));
    // The example has skins 0 and 1, so 2 is the first index past the end and -1 the last one
    // before the start.
    EXPECT_FALSE(instance.SetSkin(2));
    EXPECT_FALSE(instance.SetSkin(-1));
    EXPECT_TRUE(log.Contains("Skeletons/Example.json: no skin named 'pyjamas'"));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 3);
    EXPECT_EQ(instance.SkinName(), "blue");
}

TEST_F(ExampleSkeleton, SetupPoseResetUndoesClipsAndSlotChanges) {
    // At 0.6 the clip has moved the arm bone off -70 and its slot's colour off white, so the slot
    // reset and the full reset each have something to undo.
    ApplyClip(*data->FindClip("wave"), instance, 0.6f);
    // An empty name is a valid request that clears the slot, unlike an unknown name, which is
    // refused.
    ASSERT_TRUE(instance.SetAttachment("body", ""));
    EXPECT_NE(instance.Bones()[Bone("arm")].rotation, -70.0f);
    EXPECT_EQ(DrawnSprites(), (Sprites{"Skeletons/Example/arm"}));

    instance.SetSlotsToSetupPose();
    EXPECT_EQ(DrawnSprites(), (Sprites{"Skeletons/Example/body", "Skeletons/Example/arm"}));
    EXPECT_EQ(instance.FindSlot("arm")->color, Engine::Color::White());
    EXPECT_NE(instance.Bones()[Bone("arm")].rotation, -70.0f); // slots only

    instance.SetToSetupPose();
    EXPECT_FLOAT_EQ(instance.Bones()[Bone("arm")].rotation, -70.0f);
}

// Covers both ways to fail: a known slot asked for an attachment it has in no skin, and a slot
// that does not exist. Each logs one error and leaves both sprites drawn.
TEST_F(ExampleSkeleton, SetAttachmentRefusesNamesNoSkinHas) {
    Engine::LogCapture log;
    EXPECT_FALSE(instance.SetAttachment("arm", "body"));
    EXPECT_FALSE(instance.SetAttachment("tail", "arm"));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2);
    EXPECT_EQ(DrawnSprites().size(), 2u);
}

TEST_F(ExampleSkeleton, WaveClipValuesAtKnownPoints) {
    // At 0.15, halfway between the keys at 0 and 0.3, the angle is (-70 + 70) / 2 = 0 and green is
    // (1 + 0.9) / 2 = 0.95. Time 5 lies far past the end and must hold the pose of the last key,
    // the same as at 1.2.
    const ClipData& wave = *data->FindClip("wave");
    struct Point {
        float time, armRotation, armGreen;
    };
    // The arm's keys ease in and out symmetrically: halfway between keys is halfway in value. Its
    // colour steps at 0.3 and holds until the last key.
    for (Point p : {Point{0, -70, 1}, Point{0.15f, 0, 0.95f}, Point{0.3f, 70, 0.9f}, Point{0.45f, 50, 0.9f},
                    Point{1.05f, 0, 0.9f}, Point{1.2f, -70, 1}, Point{5, -70, 1}}) {
        // Resetting first keeps the points independent, so a wrong value cannot be hidden by what
        // an earlier point left behind.
        instance.SetToSetupPose();
        ApplyClip(wave, instance, p.time);
        EXPECT_NEAR(instance.Bones()[Bone("arm")].rotation, p.armRotation, 1e-3f) << "at " << p.time;
        EXPECT_NEAR(instance.FindSlot("arm")->color.g, p.armGreen, 1e-5f) << "at " << p.time;
    }
}

TEST(SkeletonCurve, SteppedLinearAndBezierAtKnownPoints) {
    // [1/3, 0, 2/3, 0]: time maps to itself and the value follows t^3.
    auto data = SkeletonTest::Load(R"({
      "bones": [ { "name": "root" } ],
      "clips": { "c": { "bones": { "root": {
        "rotate": [ { "time": 0, "value": 0, "curve": [0.3333333, 0, 0.6666667, 0] }, { "time": 1, "value": 80 } ],
        "translate": [ { "time": 0, "x": 2, "y": 4, "curve": "stepped" }, { "time": 1, "x": 6, "y": 8 },
                       { "time": 2, "x": 10, "y": 0 } ]
      } } } }
    })");
    ASSERT_TRUE(data);
    SkeletonInstance instance(data);
    const ClipData& clip = *data->FindClip("c");
    struct Point {
        float time, rotation, x, y;
    };
    // Rotation is 80 * t^3: at 0.25 that is 80 / 64 = 1.25, at 0.5 it is 10. The stepped position
    // holds (2, 4) right up to 0.999 and jumps to (6, 8) at 1. From there it is linear, so 1.5
    // gives (8, 4), while the rotation stays at its last key.
    for (Point p :
         {Point{0, 0, 2, 4}, Point{0.25f, 80 / 64.0f, 2, 4}, Point{0.5f, 10, 2, 4},
          Point{0.999f, 79.76f, 2, 4}, Point{1, 80, 6, 8}, Point{1.5f, 80, 8, 4}, Point{2, 80, 10, 0}}) {
        instance.SetToSetupPose();
        ApplyClip(clip, instance, p.time);
        const BonePose& root = instance.Bones()[0];
        EXPECT_NEAR(root.rotation, p.rotation, 1e-2f) << "at " << p.time;
        EXPECT_NEAR(root.x, p.x, 1e-5f) << "at " << p.time;
        EXPECT_NEAR(root.y, p.y, 1e-5f) << "at " << p.time;
    }
}

TEST(SkeletonCurve, BezierEaseSolvesTimeBeforeValue) {
    // A strong ease-in: slow start, so a quarter of the time covers far less than a quarter of the way.
    Curve ease{CurveType::Bezier, 0.42f, 0, 1, 1};
    EXPECT_FLOAT_EQ(ease.Apply(0), 0);
    EXPECT_FLOAT_EQ(ease.Apply(1), 1);
    float quarter = ease.Apply(0.25f);
    EXPECT_GT(quarter, 0.05f);
    EXPECT_LT(quarter, 0.15f);
    // Monotonic, as both time controls lie in 0..1.
    float last = 0;
    for (int i = 1; i <= 100; ++i) {
        float v = ease.Apply(i / 100.0f);
        EXPECT_GE(v, last);
        last = v;
    }
}

TEST_F(ExampleSkeleton, WorldTransformsFollowTheHierarchyAndTheRoot) {
    // Put the skeleton at (10, -1), twice its size, as a canvas or a world object would.
    instance.UpdateWorldTransforms(Affine2::TRS(10, -1, 0, 2, 2));
    const auto& bones = instance.Bones();
    // The arm bone sits at (0.35, 1.1) from the body, which is itself 0.2 up. Doubled and moved by
    // the root, the shoulder lands at (10.7, 1.6). Uniform scaling leaves the angle at -70.
    Vector2 shoulder = bones[Bone("arm")].world.Translation();
    EXPECT_NEAR(shoulder.x, 10 + 2 * 0.35f, 1e-5f);
    EXPECT_NEAR(shoulder.y, -1 + 2 * (0.2f + 1.1f), 1e-5f);
    EXPECT_NEAR(bones[Bone("arm")].world.RotationDegrees(), -70, 1e-4f);

    const auto& draw = instance.DrawList();
    ASSERT_EQ(draw.size(), 2u);
    EXPECT_EQ(draw[1].slot, data->FindSlot("arm"));
    // The arm sprite sits 0.35 along the arm, centred there: its rectangle's middle is that point.
    float r = -70 * Engine::Deg2Rad;
    // The sprite's offset is scaled by the root as well, 0.7 in all, which puts the middle near
    // (10.94, 0.94).
    Vector2 expected = shoulder + Vector2{std::cos(r), std::sin(r)} * (2 * 0.35f);
    Vector2 c[4];
    draw[1].Corners(c);
    // Corners run around the rectangle, so 0 and 2 are opposite and their midpoint is the centre.
    Vector2 middle = (c[0] + c[2]) * 0.5f;
    EXPECT_NEAR(middle.x, expected.x, 1e-4f);
    EXPECT_NEAR(middle.y, expected.y, 1e-4f);
    EXPECT_NEAR(Vector2::Distance(c[0], c[1]), 2 * 0.8f, 1e-4f); // width along the arm, scaled
    EXPECT_NEAR(Vector2::Distance(c[1], c[2]), 2 * 0.25f, 1e-4f);

    // The same through the engine's matrix type.
    Engine::Vector3 viaMatrix = draw[1].world.ToMatrix4().MultiplyPoint({0, 0, 0});
    EXPECT_NEAR(viaMatrix.x, expected.x, 1e-4f);
    EXPECT_NEAR(viaMatrix.y, expected.y, 1e-4f);
}

TEST_F(ExampleSkeleton, AnimationStatePosesAndHandsSlotsBackWhenAClipStops) {
    AnimationState state(data);
    state.SetAnimation(0, "wave", false);
    state.Update(0.3f);
    state.Apply(instance);
    EXPECT_NEAR(instance.Bones()[Bone("arm")].rotation, 70, 1e-3f);
    EXPECT_NEAR(instance.FindSlot("arm")->color.g, 0.9f, 1e-5f);

    // No mix duration is set here, so "idle" has to show its own pose at once. The test never
    // resets the instance itself: the white colour at the end shows that Apply restores what the
    // stopped clip had changed.
    state.SetAnimation(0, "idle", true);
    state.Update(0.5f);
    state.Apply(instance);
    EXPECT_NEAR(instance.Bones()[Bone("arm")].rotation, -70 + 4, 1e-3f);
    EXPECT_NEAR(instance.Bones()[Bone("body")].y, 0.2f + 0.04f, 1e-5f);
    EXPECT_EQ(instance.FindSlot("arm")->color, Engine::Color::White()); // "idle" does not key the colour
}

TEST_F(ExampleSkeleton, MixFadesTheNewClipInOverTheOld) {
    AnimationState state(data);
    state.SetMixDuration(0.4f);
    state.SetAnimation(0, "wave", false);
    state.Update(0.3f); // arm at -70 + 140
    state.SetAnimation(0, "idle", true);
    state.Update(0.2f); // halfway through the mix
    state.Apply(instance);
    // The reference poses come from a second instance without any mixing. The outgoing clip keeps
    // running during the mix, so "wave" is sampled at 0.3 + 0.2 = 0.5 and "idle" at 0.2. With 0.2
    // of 0.4 seconds gone, the two weigh the same.
    SkeletonInstance alone(data);
    ApplyClip(*data->FindClip("wave"), alone, 0.5f);
    float wave = alone.Bones()[Bone("arm")].rotation;
    // Without this reset, anything "wave" keys and "idle" does not would stay in the second pose.
    alone.SetToSetupPose();
    ApplyClip(*data->FindClip("idle"), alone, 0.2f);
    float idle = alone.Bones()[Bone("arm")].rotation;
    EXPECT_NEAR(instance.Bones()[Bone("arm")].rotation, (wave + idle) / 2, 1e-3f);
    EXPECT_GT(std::fabs(wave - idle), 10.0f); // the blend is really between two different poses
    state.Update(0.3f);                       // mix over: idle alone, at 0.5
    state.Apply(instance);
    EXPECT_NEAR(instance.Bones()[Bone("arm")].rotation, -70 + 4, 1e-3f);
}

TEST_F(ExampleSkeleton, TintAndTransparentSlotsAreLeftOutOfTheDrawList) {
    // The tint multiplies into each item's colour: a slot alpha of 1 comes out as 0.5 and is still
    // drawn. Only an alpha of zero removes the item.
    instance.tint = {1, 1, 1, 0.5f};
    instance.UpdateWorldTransforms();
    ASSERT_EQ(instance.DrawList().size(), 2u);
    EXPECT_FLOAT_EQ(instance.DrawList()[0].color.a, 0.5f);
    instance.Slots()[data->FindSlot("body")].color.a = 0;
    EXPECT_EQ(DrawnSprites(), (Sprites{"Skeletons/Example/arm"}));
}

TEST_F(ExampleSkeleton, WaveReportsItsPeaksWithTheirValues) {
    AnimationState state(data);
    std::vector<int> peaks;
    state.AddEventListener("wave_peak",
                           [&](const AnimationNotification& n) { peaks.push_back(n.event->intValue); });
    auto wave = state.SetAnimation(0, "wave", false);
    EXPECT_FLOAT_EQ(wave->Duration(), data->ClipDuration("wave"));
    // 120 frames of 1/60 make two seconds, well past the clip's 1.2. The clip does not loop, so
    // each peak must be reported once, in time order, however the frames fall around its key.
    for (int frame = 0; frame < 120; ++frame)
        state.Update(1 / 60.0f);
    EXPECT_EQ(peaks, (std::vector<int>{1, 2}));
    EXPECT_TRUE(wave->IsComplete());
}
