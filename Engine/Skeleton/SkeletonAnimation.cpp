/*
 * Ties a skeleton file to a scene object: it loads and caches the data, runs an AnimationState
 * over a SkeletonInstance and turns the posed slots into draw commands. Loading is lazy, as the
 * accessors, Advance and AppendDraws go through EnsureLoaded first. Advance moves and poses the
 * skeleton, and AppendDraws later places that pose by the object's transform. Data is shared by
 * name through a static cache, while the instance, state and sprite map belong to one component.
 */
#include "Engine/Skeleton/SkeletonAnimation.h"

#include "Engine/Content/Assets.h"
#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Statics.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Render/DrawList.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Skeleton/SkeletonLoader.h"
#include "Engine/UI/Canvas.h"

#include <map>

ENGINE_COMPONENT(Engine::Skeleton::SkeletonAnimation, "SkeletonAnimation");

namespace Engine::Skeleton {
namespace {

struct CacheEntry {
    std::shared_ptr<const SkeletonData> data;
    std::string error;
};

// The transparent comparator lets find take a string_view without building a string. The second
// static registers the clearing callback once, on the first call.
std::map<std::string, CacheEntry, std::less<>>& Cache() {
    static std::map<std::string, CacheEntry, std::less<>> cache;
    static const bool registered = (Statics::OnReset([] { cache.clear(); }), true);
    (void)registered;
    return cache;
}

} // namespace

// Failures are cached too, so a missing or bad file gives the same error again without another
// look at the disk until the cache is cleared.
std::shared_ptr<const SkeletonData> SkeletonAnimation::LoadData(std::string_view name, std::string& error) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) {
        error = it->second.error;
        return it->second.data;
    }
    CacheEntry entry;
    std::string asset = "Skeletons/" + std::string(name);
    std::string path = name.empty() ? std::string() : Assets::FindFile(asset, {".json"});
    if (name.empty()) {
        entry.error = "no skeleton named";
    } else if (path.empty()) {
        entry.error =
            "skeleton '" + std::string(name) + "' not found (looked for Content/" + asset + ".json)";
    } else {
        SkeletonLoadResult result = LoadSkeletonFile(path, asset + ".json");
        entry.data = result.data;
        entry.error = result.error;
    }
    error = entry.error;
    // Taken before the entry is moved into the cache, which leaves entry.data empty.
    auto data = entry.data;
    cache.emplace(std::string(name), std::move(entry));
    return data;
}

SkeletonAnimation::SkeletonAnimation() = default;
SkeletonAnimation::~SkeletonAnimation() = default;

void SkeletonAnimation::Describe(Fields<SkeletonAnimation>& f) {
    f.Field("skeleton", &SkeletonAnimation::skeleton);
    f.Field("initialSkin", &SkeletonAnimation::initialSkin);
    f.Field("initialClip", &SkeletonAnimation::initialClip);
    f.Field("loop", &SkeletonAnimation::loop);
    f.Field("timeScale", &SkeletonAnimation::timeScale);
    f.Field("color", &SkeletonAnimation::color);
    f.Field("sortingOrder", &SkeletonAnimation::sortingOrder);
}

// loadedName records the last name tried, whether it worked or not. Changing the skeleton field
// therefore reloads on the next use, while a name that failed is neither retried nor logged again.
bool SkeletonAnimation::EnsureLoaded() {
    if (instance && loadedName == skeleton)
        return true;
    if (loadFailed && loadedName == skeleton)
        return false;
    instance.reset();
    state.reset();
    // The map is keyed by addresses inside the old skeleton data, which may be freed once the
    // instance and state let go of it.
    sprites.clear();
    loadedName = skeleton;
    std::string error;
    auto data = LoadData(skeleton, error);
    if (!data) {
        loadFailed = true;
        Log::Error("SkeletonAnimation on '" + (gameObject ? gameObject->Path() : std::string("?")) +
                   "': " + error);
        return false;
    }
    loadFailed = false;
    instance = std::make_unique<SkeletonInstance>(data);
    state = std::make_unique<AnimationState>(data);
    if (!initialSkin.empty())
        instance->SetSkin(initialSkin);
    state->SetTimeScale(timeScale);
    // The state is brand new and has no listeners yet, so nobody hears the Start of the initial
    // clip. An unknown clip name is logged by SetAnimation and leaves the setup pose.
    if (!initialClip.empty())
        state->SetAnimation(0, initialClip, loop);
    // Poses the skeleton now, so that it can be drawn before the first Advance.
    state->Apply(*instance);
    return true;
}

// The component owns what this and the next two accessors return, so don't keep the pointers
// across a change of the skeleton field: the reload destroys the objects.
SkeletonInstance* SkeletonAnimation::GetSkeleton() {
    return EnsureLoaded() ? instance.get() : nullptr;
}

AnimationState* SkeletonAnimation::GetAnimationState() {
    return EnsureLoaded() ? state.get() : nullptr;
}

const SkeletonData* SkeletonAnimation::GetData() {
    return EnsureLoaded() ? &instance->Data() : nullptr;
}

float SkeletonAnimation::ClipDuration(std::string_view clip) {
    const SkeletonData* data = GetData();
    return data ? data->ClipDuration(clip) : -1;
}

std::string_view SkeletonAnimation::CurrentClip(int track) {
    AnimationState* s = GetAnimationState();
    if (!s)
        return {};
    auto entry = s->Current(track);
    return entry ? entry->ClipName() : std::string_view();
}

void SkeletonAnimation::OnCreate() {
    EnsureLoaded();
}

void SkeletonAnimation::OnUpdate() {
    Advance(Time::DeltaTime());
}

void SkeletonAnimation::Advance(float delta) {
    if (!EnsureLoaded())
        return;
    // Copied on each advance, so the component's field overrides a scale set directly on the
    // state.
    state->SetTimeScale(timeScale);
    state->Update(delta);
    state->Apply(*instance);
}

bool SkeletonAnimation::DrawsInCanvas() const {
    return GetRectTransform() != nullptr && UI::Canvas::Of(gameObject) != nullptr;
}

// A null sprite is stored as well, so a failed load isn't repeated at each draw. The returned
// reference survives later insertions, because unordered_map doesn't move its elements when it
// grows.
const std::shared_ptr<Sprite>& SkeletonAnimation::SpriteOf(const AttachmentData& attachment) {
    auto it = sprites.find(&attachment);
    if (it == sprites.end())
        it = sprites.emplace(&attachment, Assets::LoadSprite(attachment.sprite)).first;
    return it->second;
}

void SkeletonAnimation::AppendDraws(std::vector<DrawCommand>& out) {
    if (color.a <= 0 || !EnsureLoaded())
        return;
    Matrix4 m = GetTransform()->LocalToWorld();
    if (DrawsInCanvas())
        m = m * Matrix4::TRS({0, 0, 0}, Quaternion::Identity(), {CanvasUnitsPerUnit, CanvasUnitsPerUnit, 1});
    instance->tint = color;
    // FromMatrix4 keeps only the x and y terms, so the object's depth plays no part in the
    // corners.
    instance->UpdateWorldTransforms(Affine2::FromMatrix4(m));
    for (const DrawItem& item : instance->DrawList()) {
        const std::shared_ptr<Sprite>& sprite = SpriteOf(*item.attachment);
        if (!sprite)
            continue;
        Vector2 corner[4];
        item.Corners(corner);
        DrawCommand c;
        c.sprite = sprite;
        c.source = gameObject;
        DrawVertex bl{corner[0], {0, 0}, item.color}, br{corner[1], {1, 0}, item.color};
        DrawVertex tr{corner[2], {1, 1}, item.color}, tl{corner[3], {0, 1}, item.color};
        // Two triangles that share the diagonal from bottom left to top right; corners run from
        // bottom left through bottom right and top right to top left.
        c.vertices = {bl, br, tr, bl, tr, tl};
        // SVG sprites are rasterised at the size they cover on screen.
        c.imageWorldSize = {Vector2::Distance(corner[0], corner[1]), Vector2::Distance(corner[0], corner[3])};
        out.push_back(std::move(c));
    }
}

} // namespace Engine::Skeleton
