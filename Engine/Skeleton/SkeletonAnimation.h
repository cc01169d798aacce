#pragma once
// A skeleton on a scene object: loads its skeleton file by asset name, plays clips on the game clock
// and draws its sprites through the renderer. Under a canvas (an object with a RectTransform) it draws
// among the canvas's graphics, scaled so that one skeleton unit is one world unit (108 canvas units);
// elsewhere it draws in world space at its transform.
//
// Designer fields: skeleton (asset name under Content/Skeletons/, "Borrik"), initialSkin,
// initialClip, loop, timeScale, color (multiplies every slot; its alpha fades the whole character),
// sortingOrder (world space only).

#include "Engine/Core/Math.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Render/CustomDrawable.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Scene/Component.h"
#include "Engine/Skeleton/AnimationState.h"
#include "Engine/Skeleton/SkeletonData.h"
#include "Engine/Skeleton/SkeletonInstance.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine::Skeleton {

class SkeletonAnimation : public Component, public CustomDrawable {
public:
    // Canvas units per skeleton unit when drawn in a canvas.
    static constexpr float CanvasUnitsPerUnit = 108;

    std::string skeleton;
    std::string initialSkin; // empty: the file's first skin
    std::string initialClip; // empty: the setup pose
    bool loop = true;
    float timeScale = 1;
    Color color = Color::White();
    int sortingOrder = 0;

    SkeletonAnimation();
    ~SkeletonAnimation() override;

    // Loaded on first use; null (with one error logged) when the skeleton file is missing or bad.
    SkeletonInstance* GetSkeleton();
    AnimationState* GetAnimationState();
    const SkeletonData* GetData();
    bool IsValid() { return GetSkeleton() != nullptr; }

    // Duration of the named clip, -1 when the skeleton has none of that name (or did not load).
    float ClipDuration(std::string_view clip);
    // The clip playing on a track, empty when none.
    std::string_view CurrentClip(int track = 0);

    // Advances the clips by `delta` game seconds and poses the skeleton (the frame loop calls it).
    void Advance(float delta);
    // Draws in a canvas rather than in the world.
    bool DrawsInCanvas() const;

    void AppendDraws(std::vector<DrawCommand>& out) override;
    int DrawSortingOrder() const override { return sortingOrder; }

    // Skeleton files by asset name, loaded once and shared by every character that uses them.
    static std::shared_ptr<const SkeletonData> LoadData(std::string_view name, std::string& error);

    static void Describe(Fields<SkeletonAnimation>& f);
    std::string_view TypeName() const override { return "SkeletonAnimation"; }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    bool EnsureLoaded();
    const std::shared_ptr<Sprite>& SpriteOf(const AttachmentData& attachment);

    std::unique_ptr<SkeletonInstance> instance;
    std::unique_ptr<AnimationState> state;
    std::string loadedName;
    bool loadFailed = false;
    Color appliedColor;
    std::unordered_map<const AttachmentData*, std::shared_ptr<Sprite>> sprites;
};

} // namespace Engine::Skeleton
