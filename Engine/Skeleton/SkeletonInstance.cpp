/*
 * Holds the pose of one character and turns it into a list of sprites to draw. The pose arrays run
 * parallel to the bones and slots of the shared data, so one index serves both. Setters change
 * only local bone values and what the slots show; world transforms and the draw list stay as they
 * were until UpdateWorldTransforms runs again. A slot keeps its attachment's name beside the
 * pointer found for it, so a skin change can repeat the lookup.
 */
#include "Engine/Skeleton/SkeletonInstance.h"

#include "Engine/Core/Log.h"

#include <string>

namespace Engine::Skeleton {

// The pivot sits at the origin: width 100 with pivot.x 0.25 spans x from -25 to 75 before `world`
// is applied.
void DrawItem::Corners(Vector2 out[4]) const {
    float x0 = -pivot.x * width, x1 = (1 - pivot.x) * width;
    float y0 = -pivot.y * height, y1 = (1 - pivot.y) * height;
    out[0] = world.Apply({x0, y0});
    out[1] = world.Apply({x1, y0});
    out[2] = world.Apply({x1, y1});
    out[3] = world.Apply({x0, y1});
}

SkeletonInstance::SkeletonInstance(std::shared_ptr<const SkeletonData> d) : data(std::move(d)) {
    bones.resize(data->bones.size());
    slots.resize(data->slots.size());
    drawList.reserve(data->slots.size());
    // Chosen before the setup pose is applied, because Resolve reads the skin.
    skin = data->skins.empty() ? -1 : 0;
    SetToSetupPose();
}

BonePose* SkeletonInstance::FindBone(std::string_view name) {
    int i = data->FindBone(name);
    return i < 0 ? nullptr : &bones[i];
}

const SlotPose* SkeletonInstance::FindSlot(std::string_view name) const {
    int i = data->FindSlot(name);
    return i < 0 ? nullptr : &slots[i];
}

const AttachmentData* SkeletonInstance::Resolve(int slot, int name) const {
    if (name < 0)
        return nullptr;
    const AttachmentData* a = skin >= 0 ? data->skins[skin].Find(slot, name) : nullptr;
    // The default skin is searched only when it is not the one just tried.
    if (!a && data->defaultSkin >= 0 && data->defaultSkin != skin)
        a = data->skins[data->defaultSkin].Find(slot, name);
    return a;
}

bool SkeletonInstance::SetSkin(std::string_view name) {
    int i = data->FindSkin(name);
    if (i < 0) {
        Log::Error(data->fileName + ": no skin named '" + std::string(name) + "'");
        return false;
    }
    return SetSkin(i);
}

bool SkeletonInstance::SetSkin(int index) {
    if (index < 0 || static_cast<size_t>(index) >= data->skins.size()) {
        Log::Error(data->fileName + ": no skin at index " + std::to_string(index) + " (it has " +
                   std::to_string(data->skins.size()) + ")");
        return false;
    }
    skin = index;
    // Names survive a skin change, so a slot left blank by one skin shows its attachment again
    // under a skin that has it.
    for (size_t i = 0; i < slots.size(); ++i)
        slots[i].attachment = Resolve(static_cast<int>(i), slots[i].attachmentName);
    return true;
}

std::string_view SkeletonInstance::SkinName() const {
    return skin < 0 ? std::string_view() : std::string_view(data->skins[skin].name);
}

void SkeletonInstance::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void SkeletonInstance::SetBonesToSetupPose() {
    for (size_t i = 0; i < bones.size(); ++i) {
        const BoneData& b = data->bones[i];
        BonePose& p = bones[i];
        p.x = b.x, p.y = b.y, p.rotation = b.rotation, p.scaleX = b.scaleX, p.scaleY = b.scaleY;
    }
}

void SkeletonInstance::SetSlotsToSetupPose() {
    for (size_t i = 0; i < slots.size(); ++i) {
        const SlotData& s = data->slots[i];
        slots[i].color = s.color;
        slots[i].attachmentName = s.setupAttachment;
        // Looked up in the skin being worn; returning to the setup pose changes neither skin nor
        // tint.
        slots[i].attachment = Resolve(static_cast<int>(i), s.setupAttachment);
    }
}

bool SkeletonInstance::SetAttachment(std::string_view slotName, std::string_view attachmentName) {
    int slot = data->FindSlot(slotName);
    if (slot < 0) {
        Log::Error(data->fileName + ": no slot named '" + std::string(slotName) + "'");
        return false;
    }
    int name = -1;
    if (!attachmentName.empty()) {
        name = data->FindAttachmentName(attachmentName);
        bool known = false;
        // One skin having the name for this slot is enough, even if the current skin does not and
        // the slot shows nothing for now.
        for (const SkinData& s : data->skins)
            known = known || (name >= 0 && s.Find(slot, name));
        if (!known) {
            Log::Error(data->fileName + ": slot '" + std::string(slotName) + "' has no attachment '" +
                       std::string(attachmentName) + "' in any skin");
            return false;
        }
    }
    SetSlotAttachment(slot, name);
    return true;
}

void SkeletonInstance::SetSlotAttachment(int slot, int name) {
    SlotPose& s = slots[slot];
    // An unchanged name needs no new lookup, since SetSkin refreshes the pointers itself.
    if (s.attachmentName == name)
        return;
    s.attachmentName = name;
    s.attachment = Resolve(slot, name);
}

void SkeletonInstance::UpdateWorldTransforms(const Affine2& root) {
    for (size_t i = 0; i < bones.size(); ++i) {
        BonePose& p = bones[i];
        Affine2 local = Affine2::TRS(p.x, p.y, p.rotation, p.scaleX, p.scaleY);
        int parent = data->bones[i].parent;
        // Parents precede their children, so the parent's world transform already belongs to this
        // pass.
        p.world = (parent < 0 ? root : bones[parent].world) * local;
    }
    // Clearing keeps the capacity, which the constructor reserved for one item per slot.
    drawList.clear();
    for (size_t i = 0; i < slots.size(); ++i) {
        const SlotPose& s = slots[i];
        // A slot may name an attachment the current skin lacks; it then shows nothing.
        if (!s.attachment || s.color.a * tint.a <= 0)
            continue;
        const AttachmentData& a = *s.attachment;
        DrawItem item;
        item.slot = static_cast<int>(i);
        item.attachment = &a;
        // A view into the shared data, valid only while that data lives.
        item.sprite = a.sprite;
        // The attachment's own placement applies first, then its bone's.
        item.world = bones[data->slots[i].bone].world * a.local;
        item.color = s.color * tint;
        item.width = a.width;
        item.height = a.height;
        item.pivot = a.pivot;
        drawList.push_back(item);
    }
}

} // namespace Engine::Skeleton
