#pragma once
// The scroll demo: a vertical and a horizontal endless list of coloured tiles and three target
// areas, red, green and blue. A tile carried over the area of its colour makes it pulse; let go
// there it adds one to the area's count, let go anywhere else it takes one away.

#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Tween/Handle.h"

#include <array>
#include <vector>

namespace Engine::UI {
class Image;
class Text;
} // namespace Engine::UI

namespace QFX::UIExtend {

class ScrollInfinityBase;
class ScrollInfinityDemoItem;

class ScrollInfinityDemoManager : public Engine::Component {
public:
    std::vector<Engine::Ref<ScrollInfinityBase>> lists;
    std::vector<Engine::Ref<Engine::UI::Image>> areas; // red, green, blue
    std::vector<Engine::Ref<Engine::UI::Text>> counters;
    std::array<int, 3> counts{};

    static const std::array<Engine::Color, 3> Colors;

    // A tile is carried (every drag event while it is out).
    void OnItemCarried(ScrollInfinityDemoItem& item);
    // A carried tile is let go.
    void OnItemReleased(ScrollInfinityDemoItem& item);
    bool IsOverArea(const ScrollInfinityDemoItem& item, int area) const;

    static void Describe(Engine::Fields<ScrollInfinityDemoManager>& f);
    std::string_view TypeName() const override { return "ScrollInfinityDemoManager"; }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void Pulse(int area, bool on);
    void ShowCount(int area);
    std::array<Engine::Tween::Handle, 3> pulses;
    std::array<bool, 3> pulsing{};
};

} // namespace QFX::UIExtend
