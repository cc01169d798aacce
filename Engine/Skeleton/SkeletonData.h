#pragma once
// Skeleton data as loaded from a skeleton file: the bone hierarchy with its setup pose, the slots in
// draw order, the skins with their attachments, the clips and the declared events. Immutable once
// loaded and shared by every instance of the character; elements refer to each other by index.

#include "Engine/Core/Math.h"
#include "Engine/Skeleton/Affine2.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Skeleton {

struct BoneData {
    std::string name;
    int parent = -1; // always a bone that comes earlier, so one pass in order computes world poses
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    float length = 0; // for tools and debug drawing only
};

struct SlotData {
    std::string name;
    int bone = 0;
    int setupAttachment = -1; // index into SkeletonData::attachmentNames, -1: empty
    Color color;
};

// A sprite placed relative to its slot's bone. The sprite's rectangle is width x height with the
// pivot (0..1 of the rectangle, from the bottom-left corner) at the attachment's origin.
struct AttachmentData {
    int name = -1; // index into SkeletonData::attachmentNames
    std::string sprite;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    float width = 0, height = 0;
    Vector2 pivot{0.5f, 0.5f};
    Affine2 local; // TRS of the fields above, computed once at load
};

struct SkinData {
    std::string name;
    std::vector<std::vector<AttachmentData>> slots; // one list per slot of the skeleton
    const AttachmentData* Find(int slot, int attachmentName) const;
};

enum class CurveType : std::uint8_t { Linear, Stepped, Bezier };

// How a key's value moves towards the next key. A bezier's control points are (cx1, cy1) and
// (cx2, cy2) in the unit square spanned by the two keys (x: time, y: value).
struct Curve {
    CurveType type = CurveType::Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    // Fraction of the way from this key to the next at time fraction t (0..1).
    float Apply(float t) const;
};

// Keys of `stride` floats each, sorted by time (equal times allowed: a jump).
struct CurveTimeline {
    int stride = 1;
    std::vector<float> times;
    std::vector<float> values; // times.size() * stride
    std::vector<Curve> curves; // one per key
    // Writes the `stride` values at `time` (held at the first and last key outside their range).
    void Evaluate(float time, float* out) const;
};

enum class BoneProperty : std::uint8_t { Rotate, Translate, Scale };

// Rotate and translate are offsets from the setup pose; scale multiplies the setup scale.
struct BoneTimeline {
    int bone = 0;
    BoneProperty property = BoneProperty::Rotate;
    CurveTimeline keys; // stride 1 for rotate, 2 for translate and scale
};

struct ColorTimeline {
    int slot = 0;
    CurveTimeline keys; // stride 4, r g b a
};

struct AttachmentTimeline {
    int slot = 0;
    std::vector<float> times;
    std::vector<int> names; // index into SkeletonData::attachmentNames, -1: empty slot
    int NameAt(float time) const;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct EventKey {
    float time = 0;
    int event = 0; // index into SkeletonData::events
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct ClipData {
    std::string name;
    float duration = 0;
    std::vector<BoneTimeline> bones;
    std::vector<ColorTimeline> colors;
    std::vector<AttachmentTimeline> attachments;
    std::vector<EventKey> events; // sorted by time
    std::vector<int> keyedSlots;  // slots this clip changes, put back to setup when it stops playing
};

struct SkeletonData {
    std::string fileName; // as the loader was given it, for messages
    std::vector<BoneData> bones;
    std::vector<SlotData> slots; // draw order, back to front
    std::vector<SkinData> skins; // file order; the default skin, when there is one, is first
    int defaultSkin = -1;        // the skin named "default": the fallback of every other skin
    std::vector<ClipData> clips;
    std::vector<EventData> events;
    std::vector<std::string> attachmentNames;

    int FindBone(std::string_view name) const;
    int FindSlot(std::string_view name) const;
    int FindSkin(std::string_view name) const;
    int FindEvent(std::string_view name) const;
    int FindAttachmentName(std::string_view name) const;
    const ClipData* FindClip(std::string_view name) const;
    // Duration of the named clip in seconds; -1 when there is no such clip.
    float ClipDuration(std::string_view name) const;
};

} // namespace Engine::Skeleton
