#include "QFXLib/Tutorial/Scripts/IdleHint.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Input/Input.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/UI/Image.h"
#include "QFXLib/HUDSystem/Manager/HUDSystem.h"
#include "QFXLib/HUDSystem/UIPanel/Panel.h"
#include "QFXLib/Tutorial/Scripts/TutorialManager.h"

#include <algorithm>
#include <cmath>

ENGINE_COMPONENT(QFX::Tutorial::IdleHint, "IdleHint");

namespace QFX::Tutorial {

using Engine::Vector2;
using Engine::Vector3;

namespace {
// Frames between two looks for a panel host while there is none.
constexpr int HudLookupFrames = 30;

// Right of this x the hand would reach past the screen's right edge: it is shown mirrored.
constexpr float MirrorBeyondX = 5;

float SafeRatio(float a, float b) {
    return std::abs(b) > 1e-6f ? a / b : a;
}

// A faint copy of `source` on `onto`, which never takes a touch meant for the game.
void CopyImage(const Engine::UI::Image& source, Engine::GameObject& onto, float alpha) {
    auto* image = onto.AddComponent<Engine::UI::Image>();
    image->sprite = source.sprite;
    image->type = source.type;
    image->preserveAspect = source.preserveAspect;
    image->fillMethod = source.fillMethod;
    image->fillOrigin = source.fillOrigin;
    image->fillAmount = source.fillAmount;
    image->color = source.color;
    image->color.a = source.color.a * alpha;
    image->raycastTarget = false;
}

// A faint copy of the image's object, with the parts drawn on it, under `parent`, as big on screen
// as the original. The caller places it.
Engine::GameObject* FaintCopy(const Engine::UI::Image& source, Engine::Transform* parent, const char* name,
                              float alpha) {
    const Engine::RectTransform* from = source.GetRectTransform();
    Engine::GameObject* g = Engine::GameObject::Create(name, parent, true);
    Engine::RectTransform* rect = g->GetRectTransform();
    rect->SetAnchorMin({0.5f, 0.5f});
    rect->SetAnchorMax({0.5f, 0.5f});
    rect->SetPivot(from->Pivot());
    rect->SetSizeDelta(from->Size());
    const Vector3 size = from->LossyScale();
    const Vector3 under = parent ? parent->LossyScale() : Vector3{1, 1, 1};
    rect->SetLocalScale({SafeRatio(size.x, under.x), SafeRatio(size.y, under.y), 1});
    CopyImage(source, *g, alpha);
    // The parts drawn on the thing (a flask's liquid, a bottle's trigger) come along, as faint.
    for (int i = 0; i < from->ChildCount(); ++i) {
        Engine::GameObject* part = from->GetChild(i)->GetGameObject();
        auto* partImage = part->GetComponent<Engine::UI::Image>();
        Engine::RectTransform* partRect = part->GetRectTransform();
        if (!partImage || !partRect || !part->ActiveSelf())
            continue;
        Engine::GameObject* copy = Engine::GameObject::Create(part->Name(), rect, true);
        Engine::RectTransform* r = copy->GetRectTransform();
        r->SetAnchorMin(partRect->AnchorMin());
        r->SetAnchorMax(partRect->AnchorMax());
        r->SetPivot(partRect->Pivot());
        r->SetSizeDelta(partRect->SizeDelta());
        r->SetAnchoredPosition(partRect->AnchoredPosition());
        r->SetLocalScale(partRect->LocalScale());
        r->SetLocalRotation(partRect->LocalRotation());
        CopyImage(*partImage, *copy, alpha);
    }
    return g;
}

void Drop(Engine::Ref<Engine::GameObject>& object) {
    if (Engine::GameObject* g = object.Get()) {
        g->SetActive(false);
        Engine::GameObject::Destroy(g);
    }
    object.Reset();
}
} // namespace

void IdleHint::Describe(Engine::Fields<IdleHint>& f) {
    f.Field("idleTime", &IdleHint::idleTime);
    f.Field("ghostAlpha", &IdleHint::ghostAlpha);
    f.Field("handSpeed", &IdleHint::handSpeed);
    f.Field("pressTime", &IdleHint::pressTime);
    f.Field("restTime", &IdleHint::restTime);
}

IdleHint* IdleHint::Attach(Engine::GameObject* host, NextAction next) {
    if (!host)
        return nullptr;
    IdleHint* hint = host->GetOrAddComponent<IdleHint>();
    hint->nextAction = std::move(next);
    return hint;
}

bool IdleHint::Touched() {
    return Engine::Input::TouchCount() > 0 || Engine::Input::GetMouseButton(0) ||
           Engine::Input::GetMouseButtonDown(0) || Engine::Input::GetMouseButtonUp(0);
}

void IdleHint::OnStart() {
    // The hand's overlay is made now, not in the middle of the game, and a missing template is told
    // at once (by the manager), and only once.
    if (!TutorialManager::Instance())
        noPointer = true;
}

bool IdleHint::Covered() {
    // Looked up, never made, and again now and then while there is none: a panel host may come
    // with the first panel shown.
    if (!hud && lookForHud-- <= 0 && Engine::Runtime::Exists()) {
        hud = Engine::Runtime::Current().Scenes().FindFirstObjectOfType<HUDSystem>(false);
        lookForHud = HudLookupFrames;
    }
    const HUDSystem* host = hud.Get();
    if (!host || host->activing.empty())
        return false;
    const Panel* top = host->activing.back().Get();
    if (!top || !top->GetGameObject()->ActiveInHierarchy())
        return false;
    for (const Engine::Transform* t = GetTransform(); t; t = t->Parent())
        if (t == top->GetTransform())
            return false; // the game is on the top panel itself
    return true;
}

void IdleHint::OnUpdate() {
    // A finger on the screen, or lifted this frame: the child is busy.
    if (Touched()) {
        Hide();
        idle = 0;
        return;
    }
    // Nothing to do now (an intro, a tool on its way, nothing free in view): the count holds, so
    // that moments with something to do add up to the idle time however they come.
    std::optional<HintAction> next = nextAction ? nextAction() : std::nullopt;
    if (noPointer || !next || next->path.empty() || (!next->onPanel && Covered())) {
        Hide();
        return;
    }
    if (showing || idle >= idleTime) {
        if (!showing || !next->SameAs(current))
            Show(*next); // the game moved on by itself: show what is next now
        clock += Engine::Time::DeltaTime();
        return;
    }
    idle += Engine::Time::DeltaTime();
    if (idle >= idleTime)
        Show(*next);
}

void IdleHint::OnLateUpdate() {
    // After every object has moved this frame, so that a hand on a moving thing stays on it.
    if (showing)
        Animate();
}

void IdleHint::OnDisable() {
    Hide();
    idle = 0;
}

void IdleHint::OnDestroy() {
    Hide();
}

void IdleHint::Show(const HintAction& action) {
    Hide();
    TutorialManager* tut = noPointer ? nullptr : TutorialManager::Instance(); // logs why it cannot be made
    if (!tut || !tut->pointerTrans) {
        noPointer = true; // said once; the game goes on without its hint
        return;
    }
    current = action;
    pointer = tut;
    showing = true;
    clock = 0;
    const std::vector<Vector3> points = action.Points();
    float farthest = points.front().x;
    for (const Vector3& p : points)
        farthest = std::max(farthest, p.x);
    tut->StopPointer();
    tut->SetupPointer(points.front(), farthest < MirrorBeyondX, false);
    MakeGhosts();
    Animate();
}

void IdleHint::Hide() {
    if (!showing)
        return;
    showing = false;
    if (TutorialManager* tut = pointer.Get())
        tut->StopPointer();
    pointer.Reset();
    Drop(ghost);
    Drop(carried);
}

void IdleHint::Animate() {
    TutorialManager* tut = pointer.Get();
    if (!tut || !tut->pointerTrans)
        return;
    const std::vector<Vector3> path = current.Points();
    float length = 0;
    for (std::size_t i = 1; i < path.size(); ++i)
        length += Vector2::Distance(path[i - 1].XY(), path[i].XY());
    const float moveTime = handSpeed > 0 ? length / handSpeed : 0;
    const float cycle = std::max(pressTime * 2 + moveTime + restTime, 1e-3f);

    // One gesture: the hand goes down onto the start, carries the thing along the path, comes up at
    // the end and rests there; then it starts again at the beginning.
    float t = std::fmod(clock, cycle);
    const Vector2 up = tut->vt, down{0, 0};
    Vector3 at = path.back();
    Vector2 lift = up;
    if (t < pressTime) {
        at = path.front();
        lift = Vector2::Lerp(up, down, SafeRatio(t, pressTime));
    } else if ((t -= pressTime) < moveTime) {
        float along = t * handSpeed;
        lift = down;
        for (std::size_t i = 1; i < path.size(); ++i) {
            const float piece = Vector2::Distance(path[i - 1].XY(), path[i].XY());
            if (along <= piece) {
                at = Vector3::Lerp(path[i - 1], path[i], SafeRatio(along, piece));
                break;
            }
            along -= piece;
        }
    } else if ((t -= moveTime) < pressTime) {
        lift = Vector2::Lerp(down, up, SafeRatio(t, pressTime));
    }
    tut->pointerTrans->SetPosition(at);
    if (Engine::GameObject* g = carried.Get())
        g->GetTransform()->SetPosition(carriedFrom + (at - path.front()));
    if (Engine::RectTransform* image = tut->imageTrans.Get())
        image->SetAnchoredPosition(lift);
}

void IdleHint::MakeGhosts() {
    // Where a carried thing goes: waiting there faintly for as long as the hint shows.
    const Engine::UI::Image* source = current.thing.Get();
    const Engine::RectTransform* from = source ? source->GetRectTransform() : nullptr;
    if (from && current.kind == HintAction::Kind::Drag) {
        Engine::Transform* spot = current.spot.Get();
        Engine::GameObject* g = FaintCopy(*source, spot ? spot : from->Parent(), "HintGhost", ghostAlpha);
        Engine::Transform* t = g->GetTransform();
        if (spot) {
            // On its spot, turned as the spot is: how it will look once it has landed.
            t->SetPosition(spot->Position());
            t->SetRotation(spot->Rotation());
        } else {
            // Where the drag leaves it, behind the thing itself.
            t->SetPosition(from->Position() + (current.path.back() - current.path.front()));
            t->SetRotation(from->Rotation());
            t->SetSiblingIndex(from->GetSiblingIndex());
        }
        ghost = g;
    }
    // What the finger moves (the thing, or the tool): a faint copy goes along with the hand, so
    // that the hand is seen to take it along, not just to wander.
    const Engine::UI::Image* moved = current.tool.Get();
    const Engine::RectTransform* movedRect = moved ? moved->GetRectTransform() : nullptr;
    if (movedRect && current.kind != HintAction::Kind::Tap) {
        Engine::GameObject* g = FaintCopy(*moved, movedRect->Parent(), "HintCarried", ghostAlpha);
        g->GetTransform()->SetRotation(movedRect->Rotation());
        g->GetTransform()->SetSiblingIndex(movedRect->GetSiblingIndex() + 1); // above the original
        carriedFrom = movedRect->Position();
        g->GetTransform()->SetPosition(carriedFrom);
        carried = g;
    }
}

} // namespace QFX::Tutorial
