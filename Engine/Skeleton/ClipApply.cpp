/*
 * Blends one clip's values at a given time into an instance's current pose. AnimationState calls
 * it clip by clip, lower tracks first, so alpha mixes with whatever the earlier calls left there.
 */
#include "Engine/Skeleton/ClipApply.h"

namespace Engine::Skeleton {

void ApplyClip(const ClipData& clip, SkeletonInstance& instance, float time, float alpha) {
    const SkeletonData& data = instance.Data();
    std::vector<BonePose>& bones = instance.Bones();
    // Evaluate writes stride floats here, so no bone or colour timeline may have a stride above 4.
    float v[4];
    for (const BoneTimeline& tl : clip.bones) {
        const BoneData& setup = data.bones[tl.bone];
        BonePose& p = bones[tl.bone];
        tl.keys.Evaluate(time, v);
        switch (tl.property) {
        case BoneProperty::Rotate:
            // Rotation keys are offsets from the setup pose: setup 30, key 15 and current 30 at
            // alpha 0.5 give 37.5. Scale keys multiply the setup instead, so 1 leaves it
            // unchanged.
            p.rotation = Lerp(p.rotation, setup.rotation + v[0], alpha);
            break;
        case BoneProperty::Translate:
            p.x = Lerp(p.x, setup.x + v[0], alpha);
            p.y = Lerp(p.y, setup.y + v[1], alpha);
            break;
        case BoneProperty::Scale:
            p.scaleX = Lerp(p.scaleX, setup.scaleX * v[0], alpha);
            p.scaleY = Lerp(p.scaleY, setup.scaleY * v[1], alpha);
            break;
        }
    }
    std::vector<SlotPose>& slots = instance.Slots();
    for (const ColorTimeline& tl : clip.colors) {
        tl.keys.Evaluate(time, v);
        slots[tl.slot].color = Color::Lerp(slots[tl.slot].color, Color{v[0], v[1], v[2], v[3]}, alpha);
    }
    for (const AttachmentTimeline& tl : clip.attachments)
        instance.SetSlotAttachment(tl.slot, tl.NameAt(time));
}

} // namespace Engine::Skeleton
