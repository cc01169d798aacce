// The character skeletons under Content/Skeletons: each loads, has the clips and skins its
// controller plays by name, draws only sprites that exist, and moves in a way that does not pop
// (loops end where they start, one-shot clips hand back to idle in the rest pose).

#include "Engine/Skeleton/AnimationState.h"
#include "Engine/Skeleton/SkeletonInstance.h"
#include "Engine/Skeleton/SkeletonLoader.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Engine::Skeleton;
namespace fs = std::filesystem;

const fs::path ContentDir = fs::path(BORRIK_SOURCE_DIR) / "Content";

std::shared_ptr<const SkeletonData> LoadCharacter(const std::string& name) {
    std::string file = "Skeletons/" + name + ".json";
    auto result = LoadSkeletonFile((ContentDir / file).string(), file);
    EXPECT_TRUE(result) << result.error;
    return result.data;
}

struct CharacterCase {
    std::string name;
    std::vector<std::string> loops;    // clips played looped
    std::vector<std::string> oneShots; // clips played once, then the controller goes back to idle
    int minSkins;
};

// Test listings name a case instead of dumping its bytes.
void PrintTo(const CharacterCase& c, std::ostream* os) {
    *os << c.name;
}

// The school children all run on the same character controller, so they share its clip names.
const std::vector<std::string> ChildLoops = {"idle", "run"};
const std::vector<std::string> ChildOneShots = {"jump", "happy", "sad", "special", "wave_hand"};
// Shirt colours of the friends' skins, in the boat colours' order.
const int FriendSkins = 8;

const std::vector<CharacterCase> Characters = {
    {"Borrik", ChildLoops, ChildOneShots, 20},
    {"Bunny", ChildLoops, ChildOneShots, FriendSkins},
    {"BearCub", ChildLoops, ChildOneShots, FriendSkins},
    {"Fox", ChildLoops, ChildOneShots, FriendSkins},
    {"Duckling", ChildLoops, ChildOneShots, FriendSkins},
    {"Pelko", {"idle"}, {"happy", "sad"}, 1},
    {"Fairy", {"idle", "fly"}, {"point"}, 1},
    {"Hand", {"idle", "click"}, {}, 1},
};

std::vector<BonePose> PoseAt(const std::shared_ptr<const SkeletonData>& data, const std::string& clip,
                             float time) {
    SkeletonInstance instance(data);
    AnimationState state(data);
    state.SetAnimation(0, clip, false);
    state.Update(time);
    state.Apply(instance);
    return instance.Bones();
}

// Largest difference between two poses, rotations in degrees, positions in hundredths of a unit,
// scales in hundredths, so one threshold reads as "no visible jump".
float PoseDistance(const std::vector<BonePose>& a, const std::vector<BonePose>& b, std::string* worst,
                   const SkeletonData& data) {
    float most = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        float d = std::max({std::abs(a[i].rotation - b[i].rotation), 100 * std::abs(a[i].x - b[i].x),
                            100 * std::abs(a[i].y - b[i].y), 100 * std::abs(a[i].scaleX - b[i].scaleX),
                            100 * std::abs(a[i].scaleY - b[i].scaleY)});
        if (d > most) {
            most = d;
            *worst = data.bones[i].name;
        }
    }
    return most;
}

class CharacterContent : public testing::TestWithParam<CharacterCase> {};

TEST_P(CharacterContent, LoadsWithTheClipsItsControllerPlays) {
    const CharacterCase& c = GetParam();
    auto data = LoadCharacter(c.name);
    ASSERT_TRUE(data);
    for (const auto* list : {&c.loops, &c.oneShots})
        for (const std::string& clip : *list) {
            float duration = data->ClipDuration(clip);
            EXPECT_GE(duration, 0.6f) << c.name << ": clip " << clip;
            EXPECT_LE(duration, 2.0f) << c.name << ": clip " << clip;
        }
    EXPECT_GE(static_cast<int>(data->skins.size()), c.minSkins);
    EXPECT_EQ(data->defaultSkin, 0) << c.name << ": the plain look is skin 0";
}

TEST_P(CharacterContent, EveryAttachmentDrawsASpriteThatExists) {
    auto data = LoadCharacter(GetParam().name);
    ASSERT_TRUE(data);
    std::set<std::string> missing;
    for (const SkinData& skin : data->skins)
        for (const auto& slot : skin.slots)
            for (const AttachmentData& a : slot) {
                fs::path base = ContentDir / a.sprite;
                if (!fs::exists(base.string() + ".svg") && !fs::exists(base.string() + ".png"))
                    missing.insert(skin.name + ": " + a.sprite);
            }
    EXPECT_TRUE(missing.empty()) << [&] {
        std::string s;
        for (const auto& m : missing)
            s += m + "\n";
        return s;
    }();
}

TEST_P(CharacterContent, LoopsEndWhereTheyStart) {
    const CharacterCase& c = GetParam();
    auto data = LoadCharacter(c.name);
    ASSERT_TRUE(data);
    for (const std::string& clip : c.loops) {
        std::string worst;
        float d =
            PoseDistance(PoseAt(data, clip, 0), PoseAt(data, clip, data->ClipDuration(clip)), &worst, *data);
        EXPECT_LT(d, 0.5f) << c.name << ": " << clip << " jumps at its loop point (bone " << worst << ")";
    }
}

TEST_P(CharacterContent, OneShotClipsHandBackInTheRestPose) {
    const CharacterCase& c = GetParam();
    auto data = LoadCharacter(c.name);
    ASSERT_TRUE(data);
    SkeletonInstance rest(data);
    for (const std::string& clip : c.oneShots) {
        std::string worst;
        float d = PoseDistance(rest.Bones(), PoseAt(data, clip, data->ClipDuration(clip)), &worst, *data);
        EXPECT_LT(d, 0.5f) << c.name << ": " << clip << " does not end in the rest pose (bone " << worst
                           << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Characters, CharacterContent, testing::ValuesIn(Characters),
                         [](const testing::TestParamInfo<CharacterCase>& info) { return info.param.name; });

// Skin n + 1 is worn for clothing item n, so the order of Borrik's skins is the order of the
// dressing-up game's three lists: headwear 0-5, tops 6-11, accessories 12-18.
TEST(BorrikSkins, OneSkinPerClothingItemInItemOrder) {
    auto data = LoadCharacter("Borrik");
    ASSERT_TRUE(data);
    const std::vector<std::string> expected = {"default",       "hat_cap",       "hat_beanie",    "hat_straw",
                                               "hat_crown",     "hat_party",     "hat_wizard",    "shirt_red",
                                               "shirt_striped", "overalls",      "sweater_star",  "hoodie",
                                               "jersey",        "glasses_round", "scarf_striped", "bow_tie",
                                               "sunglasses",    "sneakers",      "cape",          "medal"};
    ASSERT_EQ(data->skins.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(data->skins[i].name, expected[i]) << "skin " << i;
}

// Every clothing skin must visibly change him: at least one slot that is empty in the plain look
// shows a sprite once the skin is on.
TEST(BorrikSkins, EveryClothingSkinShowsSomethingNew) {
    auto data = LoadCharacter("Borrik");
    ASSERT_TRUE(data);
    SkeletonInstance plain(data);
    plain.UpdateWorldTransforms();
    std::size_t plainCount = plain.DrawList().size();
    for (std::size_t i = 1; i < data->skins.size(); ++i) {
        SkeletonInstance dressed(data);
        ASSERT_TRUE(dressed.SetSkin(static_cast<int>(i)));
        dressed.UpdateWorldTransforms();
        EXPECT_GT(dressed.DrawList().size(), plainCount) << data->skins[i].name;
    }
}

// The transition cloud: closing ends with the screen covered, the idle clip keeps it covered, and
// opening starts covered and ends with every puff off the screen.
TEST(CloudSkeleton, ClosesOverTheScreenAndOpensAgain) {
    auto data = LoadCharacter("Cloud");
    ASSERT_TRUE(data);
    auto covers = [&](const std::string& clip, float time) {
        SkeletonInstance instance(data);
        AnimationState state(data);
        state.SetAnimation(0, clip, false);
        state.Update(time);
        state.Apply(instance);
        instance.UpdateWorldTransforms();
        // Sample the 16:9 screen of 17.8 x 10 units around the root on a grid.
        int covered = 0, total = 0;
        for (float y = -4.8f; y <= 4.8f; y += 0.4f)
            for (float x = -8.7f; x <= 8.7f; x += 0.4f) {
                ++total;
                for (const DrawItem& item : instance.DrawList()) {
                    // Only the solid body counts: the puffs along a cloud sprite's edges reach at
                    // most 100 px (at 108 px per unit) into its rectangle.
                    const float edge = 100.f / 108.f;
                    float x0 = -item.pivot.x * item.width + edge, x1 = (1 - item.pivot.x) * item.width - edge;
                    float y0 = -item.pivot.y * item.height + edge,
                          y1 = (1 - item.pivot.y) * item.height - edge;
                    Engine::Vector2 q[4] = {item.world.Apply({x0, y0}), item.world.Apply({x1, y0}),
                                            item.world.Apply({x1, y1}), item.world.Apply({x0, y1})};
                    // Inside the convex quad when on the same side of every edge.
                    bool inside = true;
                    for (int e = 0; e < 4 && inside; ++e) {
                        Engine::Vector2 a = q[e], b = q[(e + 1) % 4];
                        inside = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x) >= 0;
                    }
                    if (inside) {
                        ++covered;
                        break;
                    }
                }
            }
        return static_cast<float>(covered) / static_cast<float>(total);
    };
    for (const char* clip : {"close", "idle", "open"})
        EXPECT_GT(data->ClipDuration(clip), 0.f) << clip;
    EXPECT_LT(covers("close", 0), 0.05f);
    EXPECT_EQ(covers("close", data->ClipDuration("close")), 1.f);
    EXPECT_EQ(covers("idle", 0), 1.f);
    EXPECT_EQ(covers("idle", data->ClipDuration("idle") / 2), 1.f);
    EXPECT_EQ(covers("open", 0), 1.f);
    EXPECT_LT(covers("open", data->ClipDuration("open")), 0.05f);
}

} // namespace
