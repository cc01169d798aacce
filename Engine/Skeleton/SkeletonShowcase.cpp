/*
 * Plays a skeleton's clips in turn on a timer. OnStart fixes the play order and starts the first
 * clip through Next; OnUpdate counts the remaining time down and calls Next again when it runs
 * out. Next picks the clip and skin, restarts the timer and rewrites the label.
 */
#include "Engine/Skeleton/SkeletonShowcase.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Scene/GameObject.h"

#include <algorithm>

ENGINE_COMPONENT(Engine::Skeleton::SkeletonShowcase, "SkeletonShowcase");

namespace Engine::Skeleton {

void SkeletonShowcase::Describe(Fields<SkeletonShowcase>& f) {
    f.Field("skeletonAnim", &SkeletonShowcase::skeletonAnim);
    f.Field("label", &SkeletonShowcase::label);
    f.Field("clips", &SkeletonShowcase::clips);
    f.Field("cycleSkins", &SkeletonShowcase::cycleSkins);
    f.Field("minSeconds", &SkeletonShowcase::minSeconds);
    f.Field("firstClip", &SkeletonShowcase::firstClip);
}

SkeletonAnimation* SkeletonShowcase::Target() {
    if (!skeletonAnim)
        skeletonAnim = GetComponent<SkeletonAnimation>();
    return skeletonAnim.Get();
}

void SkeletonShowcase::OnStart() {
    order = clips;
    if (order.empty())
        if (SkeletonAnimation* s = Target())
            if (const SkeletonData* data = s->GetData())
                for (const ClipData& clip : data->clips)
                    order.push_back(clip.name);
    Next();
}

void SkeletonShowcase::OnUpdate() {
    left -= Time::DeltaTime();
    // The time overshot is dropped, because Next sets a fresh value instead of adding to the old
    // one.
    if (left <= 0)
        Next();
}

void SkeletonShowcase::Next() {
    SkeletonAnimation* s = Target();
    SkeletonInstance* pose = s ? s->GetSkeleton() : nullptr;
    if (!pose || order.empty()) {
        // Rearming the timer here spaces the retries by minSeconds instead of trying on each
        // frame.
        left = minSeconds;
        return;
    }
    clipIndex = clipIndex < 0 ? firstClip : clipIndex + 1;
    // Wraps at the end and also folds in a large firstClip: with 5 clips, firstClip 7 starts at 2,
    // then 3, 4, 0.
    clipIndex %= static_cast<int>(order.size());
    if (cycleSkins && !pose->Data().skins.empty()) {
        int skins = static_cast<int>(pose->Data().skins.size());
        pose->SetSkin(skinRound % skins);
        pose->SetSlotsToSetupPose();
        ++skinRound;
    }
    const std::string& clip = order[static_cast<std::size_t>(clipIndex)];
    s->GetAnimationState()->SetAnimation(0, clip, true);
    // With minSeconds 1.5, a 0.8 second clip stays for 1.5 and a 2.4 second clip for 2.4.
    left = std::max(minSeconds, s->ClipDuration(clip));
    if (UI::Text* text = label.Get())
        text->text = s->skeleton + ": " + clip + " / " + std::string(pose->SkinName());
}

} // namespace Engine::Skeleton
