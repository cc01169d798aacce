#pragma once
// Poses a skeleton instance with a clip at one moment of its timeline.

#include "Engine/Skeleton/SkeletonData.h"
#include "Engine/Skeleton/SkeletonInstance.h"

namespace Engine::Skeleton {

// Sets every bone and slot the clip keys to its value at `time` (seconds from the clip's start).
// With `alpha` below 1 the keyed values are blended in from the current pose (a crossfade);
// attachments switch regardless of alpha. Bones and slots the clip does not key are left alone.
void ApplyClip(const ClipData& clip, SkeletonInstance& instance, float time, float alpha = 1.0f);

} // namespace Engine::Skeleton
