#pragma once
// Pointer events delivered to scene objects: the handler interfaces a component implements, the
// event data they receive, and the per-object table of typed callbacks (EventTrigger).

#include "Engine/Core/Callback.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Scene/Component.h"

#include <vector>

namespace Engine {

class GameObject;

struct PointerEventData {
    int pointerId = 0;
    Vector2 position;      // screen pixels
    Vector2 delta;         // since the last event of this pointer
    Vector2 pressPosition; // screen pixels at the press
    Vector3 worldPosition; // the position through the main camera, z = 0
    // The objects a finger is on outlive the frame, and any of them may be destroyed meanwhile: each
    // reads as empty once its object is gone.
    Ref<GameObject> pointerEnter; // topmost object under the pointer
    Ref<GameObject> pointerPress; // object that took the press
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerDrag; // object that takes the drag
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
};

struct PointerDownHandler {
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct PointerUpHandler {
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct PointerClickHandler {
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct PointerEnterHandler {
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct PointerExitHandler {
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct BeginDragHandler {
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct DragHandler {
    virtual ~DragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct EndDragHandler {
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

enum class EventTriggerType {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    BeginDrag = 13,
    EndDrag = 14,
};

// A per-object table of pointer-event entries, each an event type with its callbacks.
class EventTrigger : public Component,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler,
                     public PointerEnterHandler,
                     public PointerExitHandler,
                     public BeginDragHandler,
                     public DragHandler,
                     public EndDragHandler {
public:
    struct Entry {
        EventTriggerType eventID;
        Event<PointerEventData&> callback;
    };
    std::vector<Entry> triggers;

    void OnPointerDown(PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }
    void OnPointerEnter(PointerEventData& e) override { Fire(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Fire(EventTriggerType::PointerExit, e); }
    void OnBeginDrag(PointerEventData& e) override { Fire(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Fire(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Fire(EventTriggerType::EndDrag, e); }

    std::string_view TypeName() const override { return "EventTrigger"; }

private:
    void Fire(EventTriggerType type, PointerEventData& e) {
        // Entries may be added or removed by a callback; walk a copy of the matching callbacks.
        std::vector<Event<PointerEventData&>> matching;
        for (auto& entry : triggers)
            if (entry.eventID == type)
                matching.push_back(entry.callback);
        for (auto& cb : matching)
            cb.Invoke(e);
    }
};

} // namespace Engine
