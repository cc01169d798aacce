#pragma once
// One posed copy of a skeleton: the current local values of its bones, what each slot shows and in
// which colour, the skin it wears; and, after UpdateWorldTransforms, the world transform of every
// bone and the draw list (visible slots in draw order) that the renderer consumes. The same
// instance serves a UI canvas and world space: only the root transform passed in differs.

#include "Engine/Core/Math.h"
#include "Engine/Skeleton/Affine2.h"
#include "Engine/Skeleton/SkeletonData.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Engine::Skeleton {

struct BonePose {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    Affine2 world; // valid after UpdateWorldTransforms
};

struct SlotPose {
    int attachmentName = -1;                    // index into SkeletonData::attachmentNames, -1: empty
    const AttachmentData* attachment = nullptr; // that name looked up in the current skin (or default)
    Color color;
};

// One sprite to draw. `world` maps attachment space to the space of the root transform; the sprite's
// rectangle there is [-pivot.x * width, (1 - pivot.x) * width] x [-pivot.y * height, ...].
struct DrawItem {
    int slot = 0;
    const AttachmentData* attachment = nullptr;
    std::string_view sprite;
    Affine2 world;
    Color color;
    float width = 0, height = 0;
    Vector2 pivot{0.5f, 0.5f};
    // Corners in the order bottom-left, bottom-right, top-right, top-left.
    void Corners(Vector2 out[4]) const;
};

class SkeletonInstance {
public:
    // Starts in the setup pose wearing the first skin (the default skin when there is one).
    explicit SkeletonInstance(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& Data() const { return *data; }
    const std::shared_ptr<const SkeletonData>& DataPtr() const { return data; }

    std::vector<BonePose>& Bones() { return bones; }
    const std::vector<BonePose>& Bones() const { return bones; }
    std::vector<SlotPose>& Slots() { return slots; }
    const std::vector<SlotPose>& Slots() const { return slots; }
    BonePose* FindBone(std::string_view name);
    const SlotPose* FindSlot(std::string_view name) const;

    // Skins by name or by index in file order. The attachments the slots show are looked up again
    // at once, falling back to the default skin. An unknown skin logs an error and changes nothing.
    bool SetSkin(std::string_view name);
    bool SetSkin(int index);
    int SkinIndex() const { return skin; }
    std::string_view SkinName() const;

    void SetToSetupPose();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();

    // Shows the named attachment in the slot (empty name: nothing). False, with an error logged,
    // for an unknown slot or a name no skin has for it.
    bool SetAttachment(std::string_view slot, std::string_view attachmentName);
    // Used by clips: shows attachment name `name` (or nothing for -1) in slot `slot`.
    void SetSlotAttachment(int slot, int name);

    // Multiplies every slot's colour when drawing (fades a whole character).
    Color tint;

    // World transforms of the bones under `root`, then the draw list.
    void UpdateWorldTransforms(const Affine2& root = {});
    const std::vector<DrawItem>& DrawList() const { return drawList; }

private:
    std::shared_ptr<const SkeletonData> data;
    std::vector<BonePose> bones;
    std::vector<SlotPose> slots;
    std::vector<DrawItem> drawList;
    int skin = -1;

    const AttachmentData* Resolve(int slot, int name) const;
};

} // namespace Engine::Skeleton
