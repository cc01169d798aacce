/*
 * Small stateless helpers for pointer events, object search, time texts, screen facts, canvases
 * and pivots. Duration texts are built by integer division and remainder, with a shared padding
 * helper for the two-digit parts. Canvas lookups share one upward walk and differ only in which
 * end of its result they take. Nothing is kept between calls, so the helpers can be used in any
 * order.
 */
#include "QFXLib/Common/Master.h"

#include "Engine/Input/Input.h"
#include "Engine/UI/Canvas.h"

#include <algorithm>
#include <cstdio>

namespace QFX::Common {

namespace {
// Pads to at least two digits but never cuts: 7 gives "07", 123 gives "123". Sixteen bytes hold
// any 32-bit int with its sign and terminator.
std::string Two(int v) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", v);
    return text;
}

// Depth-first search including inactive objects.
Engine::Transform* FindByName(Engine::Transform* at, std::string_view name) {
    if (!at)
        return nullptr;
    // The starting object is tested before its children, so a parent with the wanted name wins
    // over a descendant with the same one.
    if (at->GetGameObject() && at->GetGameObject()->Name() == name)
        return at;
    for (int i = 0; i < at->ChildCount(); ++i)
        if (Engine::Transform* found = FindByName(at->GetChild(i), name))
            return found;
    return nullptr;
}

// Collects canvases from the component's own object up to the root, so the front is the nearest
// and the back the topmost.
std::vector<Engine::UI::Canvas*> CanvasesUp(const Engine::Component& component) {
    std::vector<Engine::UI::Canvas*> out; // innermost first
    for (Engine::Transform* t = component.GetTransform(); t; t = t->Parent())
        if (auto* canvas = t->GetComponent<Engine::UI::Canvas>())
            out.push_back(canvas);
    return out;
}
} // namespace

void Master::AddEventTriggerListener(Engine::EventTrigger& trigger, Engine::EventTriggerType eventType,
                                     PointerCallback callback) {
    // Only the first entry of the type is used, so repeated calls share one entry. Moving the
    // callback inside the loop is fine because the method returns right after.
    for (auto& entry : trigger.triggers)
        if (entry.eventID == eventType) {
            entry.callback += std::move(callback);
            return;
        }
    Engine::EventTrigger::Entry entry{eventType, {}};
    entry.callback += std::move(callback);
    trigger.triggers.push_back(std::move(entry));
}

void Master::RemoveEventTriggerListener(Engine::EventTrigger& trigger, Engine::EventTriggerType eventType,
                                        const PointerCallback& callback) {
    for (auto& entry : trigger.triggers)
        if (entry.eventID == eventType) {
            // The entry stays in the list even if this was its last callback, and a later add for
            // the same type uses it again.
            entry.callback -= callback;
            return;
        }
}

void Master::RemoveAllEventTriggerListener(Engine::EventTrigger& trigger,
                                           Engine::EventTriggerType eventType) {
    // Drops the entries themselves, callbacks included, so the next add for this type has to
    // append a new one.
    std::erase_if(trigger.triggers, [eventType](const auto& entry) { return entry.eventID == eventType; });
}

Engine::Transform* Master::GetChildByName(Engine::Transform* parent, std::string_view childName) {
    return FindByName(parent, childName);
}

std::string Master::ConvertSecond(int second) {
    // Each part is reduced to its own unit: 90061 gives 1 day, 1 hour, 1 minute and 1 second,
    // which reads "1d 01:01:01".
    const int days = second / 86400, hours = second / 3600 % 24, minutes = second / 60 % 60,
              seconds = second % 60;
    if (second < 60)
        return Two(seconds);
    if (second < 3600)
        return Two(minutes) + ":" + Two(seconds);
    const std::string clock = Two(hours) + ":" + Two(minutes) + ":" + Two(seconds);
    if (second <= 86399)
        return clock;
    return std::to_string(days) + "d " + clock;
}

std::string Master::ConvertSecond2(int second) {
    // Whole hours are dropped: 3675 seconds is 61 minutes 15 seconds, and 61 % 60 leaves "01:15".
    return Two(second / 60 % 60) + ":" + Two(second % 60);
}

std::string Master::ConvertSecondWithPara(int second) {
    if (second < 60)
        return std::to_string(second) + "s";
    if (second < 3600)
        return Two(second / 60) + "m " + Two(second % 60) + "s";
    if (second <= 86399)
        return Two(second / 3600) + "h " + Two(second / 60 % 60) + "m " + Two(second % 60) + "s";
    return "> 2 days";
}

std::string Master::ConvertMinute(int minute) {
    // Numbers here are not padded, and zero parts after the leading unit are left out. 1505
    // minutes gives 1 day, 25 % 24 = 1 hour and 5 minutes.
    if (minute < 60)
        return std::to_string(minute) + "m";
    std::string text;
    if (minute < 1440) {
        text = std::to_string(minute / 60) + "h";
    } else {
        text = std::to_string(minute / 1440) + "d";
        if (int hours = minute / 60 % 24; hours != 0)
            text.append(" ").append(std::to_string(hours)).append("h");
    }
    if (int minutes = minute % 60; minutes != 0)
        text.append(" ").append(std::to_string(minutes)).append("m");
    return text;
}

bool Master::IsAndroid() {
#if defined(__ANDROID__) || defined(_WIN32)
    return true;
#else
    return false;
#endif
}

bool Master::IsPortrait() {
    const Engine::Vector2 size = Engine::Runtime::Current().GetBackend().ScreenSize();
    return size.x < size.y;
}

std::string Master::ColorRichText(std::string_view st, std::string_view hexaColor) {
    // The "#" is added here, so hexaColor must come without one: "FF0000" becomes
    // "<color=#FF0000>".
    return "<color=#" + std::string(hexaColor) + ">" + std::string(st) + "</color>";
}

Engine::UI::Canvas* Master::GetTopmostCanvas(const Engine::Component& component) {
    auto canvases = CanvasesUp(component);
    return canvases.empty() ? nullptr : canvases.back();
}

Engine::UI::Canvas* Master::GetNearestCanvas(const Engine::Component& component) {
    auto canvases = CanvasesUp(component);
    return canvases.empty() ? nullptr : canvases.front();
}

bool Master::HasTouchScreen() {
    return Engine::Input::GetMouseButton(0);
}

void Master::SetPivot(Engine::RectTransform& rectTransform, Engine::Vector2 pivot) {
    // Size, scale and the old pivot must be read before SetPivot, as the shift depends on the old
    // pivot. For width 100, scale 1 and a pivot x going from 0 to 0.5, the shift is 100 * (0 -
    // 0.5) = -50, and subtracting it moves the position 50 to the right.
    const Engine::Vector2 size = rectTransform.Size();
    const Engine::Vector3 scale = rectTransform.LocalScale();
    const Engine::Vector2 old = rectTransform.Pivot();
    const Engine::Vector3 shift{scale.x * size.x * (old.x - pivot.x), scale.y * size.y * (old.y - pivot.y),
                                0};
    const Engine::Vector3 offset = rectTransform.Rotation() * shift;
    rectTransform.SetPivot(pivot);
    const Engine::Vector3 p = rectTransform.LocalPosition();
    rectTransform.SetLocalPosition({p.x - offset.x, p.y - offset.y, p.z - offset.z});
}

} // namespace QFX::Common
