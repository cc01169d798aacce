#pragma once
// Shows off a skeleton (the character gallery): plays the clips of the skeleton one after another,
// each for its length (at least minSeconds, looping meanwhile), starting at clip `firstClip`, and
// with each clip puts on the next skin. An optional label shows "<skeleton>: <clip> / <skin>".

#include "Engine/Core/Object.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Skeleton/SkeletonAnimation.h"
#include "Engine/UI/Text.h"

#include <string>
#include <vector>

namespace Engine::Skeleton {

class SkeletonShowcase : public Component {
public:
    Ref<SkeletonAnimation> skeletonAnim; // empty: the one on this object
    Ref<UI::Text> label;
    std::vector<std::string> clips; // empty: every clip of the skeleton
    bool cycleSkins = true;
    float minSeconds = 1.5f;
    int firstClip = 0; // so neighbours in a gallery do not all move alike

    int ClipIndex() const { return clipIndex; }
    int SkinRound() const { return skinRound; }
    const std::vector<std::string>& Order() const { return order; }

    static void Describe(Fields<SkeletonShowcase>& f);
    std::string_view TypeName() const override { return "SkeletonShowcase"; }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    SkeletonAnimation* Target();
    void Next();

    std::vector<std::string> order;
    int clipIndex = -1;
    int skinRound = 0;
    float left = 0;
};

} // namespace Engine::Skeleton
