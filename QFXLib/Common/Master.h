#pragma once
// The framework's small helpers: pointer-event wiring, object search, duration texts, platform and
// screen facts, colour and canvas helpers, pivot changes that keep a rectangle in place.

#include "Engine/Core/Callback.h"
#include "Engine/Core/Math.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/Transform.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine::UI {
class Canvas;
}

namespace QFX::Common {

class Master {
public:
    using PointerCallback = Engine::Callback<Engine::PointerEventData&>;

    // Adds to the trigger's entry for the type, or appends a new entry when it has none.
    static void AddEventTriggerListener(Engine::EventTrigger& trigger, Engine::EventTriggerType eventType,
                                        PointerCallback callback);
    static void RemoveEventTriggerListener(Engine::EventTrigger& trigger, Engine::EventTriggerType eventType,
                                           const PointerCallback& callback);
    // Removes every entry of the type.
    static void RemoveAllEventTriggerListener(Engine::EventTrigger& trigger,
                                              Engine::EventTriggerType eventType);

    // Depth first from `parent` itself, inactive objects included; null when absent.
    static Engine::Transform* GetChildByName(Engine::Transform* parent, std::string_view childName);
    // Every T under the roots of the active scene, inactive ones included.
    template <class T> static std::vector<T*> FindAllObjectsOfType() {
        std::vector<T*> out;
        for (Engine::GameObject* root : Engine::Runtime::Current().Scenes().ActiveScene().Roots()) {
            auto found = root->GetComponentsInChildren<T>(true);
            out.insert(out.end(), found.begin(), found.end());
        }
        return out;
    }

    // "ss", "mm:ss", "hh:mm:ss", or days then "d " and "hh:mm:ss" past a day.
    static std::string ConvertSecond(int second);
    // "mm:ss" (minutes within the hour).
    static std::string ConvertSecond2(int second);
    // "45s", "01m 15s", "01h 01m 01s", or "> 2 days" past a day.
    static std::string ConvertSecondWithPara(int second);
    // "45m", "3h", "3h 5m", "1d", "1d 1h", "1d 1h 5m".
    static std::string ConvertMinute(int minute);

    // True on Android and on Windows desktop builds (where the app is developed for Android).
    static bool IsAndroid();
    // The screen is narrower than it is tall.
    static bool IsPortrait();

    // Sets the alpha of anything with a colour (an image, a sprite renderer, a text), keeping RGB.
    template <class G>
    requires requires(G g) { g.color.a; }
    static void ChangeAlpha(G& graphic, float a) { graphic.color.a = a; }
    static std::string ColorRichText(std::string_view st, std::string_view hexaColor);

    // The outermost canvas on the component's object or above it; null when there is none.
    static Engine::UI::Canvas* GetTopmostCanvas(const Engine::Component& component);
    // The innermost canvas on the component's object or above it.
    static Engine::UI::Canvas* GetNearestCanvas(const Engine::Component& component);

    // The primary pointer is held down.
    static bool HasTouchScreen();

    // Changes the pivot without moving the rectangle on screen.
    static void SetPivot(Engine::RectTransform& rectTransform, Engine::Vector2 pivot);
};

// Calls `action` for each element in order.
struct Extensions {
    template <class Range, class F> static void ForEach(const Range& ie, F&& action) {
        for (const auto& item : ie)
            action(item);
    }
};

} // namespace QFX::Common
