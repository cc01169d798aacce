/*
 * Looks up parts of a loaded skeleton by name and samples its timelines at a given time. Evaluate
 * finds the key at or before the time, eases the fraction to the next key through that key's Curve
 * and blends the values, while attachment names switch without blending. Both kinds of timeline
 * need at least one key, with times in ascending order.
 */
#include "Engine/Skeleton/SkeletonData.h"

#include <algorithm>
#include <cmath>

namespace Engine::Skeleton {

namespace {

// A linear search in which the first of several equal names wins; -1 means none.
template <typename T> int FindByName(const std::vector<T>& items, std::string_view name) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// One axis of a cubic whose ends are fixed at 0 and 1, so the first end's term drops out.
float Bezier(float p1, float p2, float s) {
    float u = 1 - s;
    return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}

float BezierSlope(float p1, float p2, float s) {
    float u = 1 - s;
    return 3 * u * u * p1 + 6 * u * s * (p2 - p1) + 3 * s * s * (1 - p2);
}

// Index of the last key at or before `time` (0 when time is before the first key).
size_t KeyAt(const std::vector<float>& times, float time) {
    // upper_bound gives the first key later than `time`, so the one before it is wanted: for keys
    // at 0, 0.5 and 1, time 0.5 finds index 2 and returns 1.
    auto it = std::upper_bound(times.begin(), times.end(), time);
    return it == times.begin() ? 0 : static_cast<size_t>(it - times.begin()) - 1;
}

} // namespace

const AttachmentData* SkinData::Find(int slot, int attachmentName) const {
    if (slot < 0 || static_cast<size_t>(slot) >= slots.size())
        return nullptr;
    for (const AttachmentData& a : slots[slot])
        if (a.name == attachmentName)
            return &a;
    return nullptr;
}

float Curve::Apply(float t) const {
    switch (type) {
    case CurveType::Linear:
        return t;
    case CurveType::Stepped:
        // Holds the earlier key's value for the whole interval.
        return t >= 1 ? 1.0f : 0.0f;
    case CurveType::Bezier:
        break;
    }
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    // The time axis is monotonic because both control x values lie in 0..1: Newton steps, kept
    // inside a shrinking bracket so a flat slope cannot throw the solve off.
    float lo = 0, hi = 1, s = t;
    for (int i = 0; i < 10; ++i) {
        float x = Bezier(cx1, cx2, s) - t;
        if (std::fabs(x) < 1e-5f) // a hundred-thousandth of the key interval
            break;
        if (x > 0)
            hi = s;
        else
            lo = s;
        float slope = BezierSlope(cx1, cx2, s);
        float next = slope > 1e-6f ? s - x / slope : 0.5f * (lo + hi);
        s = (next > lo && next < hi) ? next : 0.5f * (lo + hi);
    }
    // The s that matches t on the time axis is put into the value axis. With cx1 = cx2 = 0.5 and
    // cy1 = cy2 = 1, t 0.5 solves to s 0.5 and gives 0.875.
    return Bezier(cy1, cy2, s);
}

void CurveTimeline::Evaluate(float time, float* out) const {
    size_t k = KeyAt(times, time);
    // Values lie flat, stride floats per key: with stride 2, key 3 starts at index 6.
    const float* v0 = &values[k * stride];
    // Times outside the keys hold the first or last value rather than extrapolate.
    if (k + 1 >= times.size() || time <= times[k]) {
        std::copy(v0, v0 + stride, out);
        return;
    }
    float t0 = times[k], t1 = times[k + 1];
    // For keys at 1 and 3, time 1.5 is a fraction of 0.25; a linear curve from 10 to 30 then gives
    // 15.
    float f = t1 > t0 ? curves[k].Apply((time - t0) / (t1 - t0)) : 1.0f;
    const float* v1 = &values[(k + 1) * stride];
    for (int i = 0; i < stride; ++i)
        out[i] = v0[i] + (v1[i] - v0[i]) * f;
}

int AttachmentTimeline::NameAt(float time) const {
    return names[KeyAt(times, time)];
}

int SkeletonData::FindBone(std::string_view name) const {
    return FindByName(bones, name);
}
int SkeletonData::FindSlot(std::string_view name) const {
    return FindByName(slots, name);
}
int SkeletonData::FindSkin(std::string_view name) const {
    return FindByName(skins, name);
}
int SkeletonData::FindEvent(std::string_view name) const {
    return FindByName(events, name);
}

int SkeletonData::FindAttachmentName(std::string_view name) const {
    for (size_t i = 0; i < attachmentNames.size(); ++i)
        if (attachmentNames[i] == name)
            return static_cast<int>(i);
    return -1;
}

// The pointer leads into the clips vector. Track entries keep it, so the data must outlive them
// and clips must not change after loading.
const ClipData* SkeletonData::FindClip(std::string_view name) const {
    int i = FindByName(clips, name);
    return i < 0 ? nullptr : &clips[i];
}

float SkeletonData::ClipDuration(std::string_view name) const {
    const ClipData* clip = FindClip(name);
    return clip ? clip->duration : -1.0f;
}

} // namespace Engine::Skeleton
