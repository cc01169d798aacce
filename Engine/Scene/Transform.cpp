/*
 * Computes world poses from local ones and edits the object tree. Nothing is cached: world values
 * are worked out on each call by walking Parent() up to the root, and world setters convert back
 * into the parent's space. Parent and child links live in GameObject, where each child list, or
 * the scene's root list, owns its objects through unique_ptr. Reordering and re-parenting
 * therefore move that ownership from one slot to another.
 */
#include "Engine/Scene/Transform.h"

#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Lifecycle.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/Scene.h"

namespace Engine {

Vector3 Transform::LocalPosition() const {
    // A rect derives its position instead of reading localPosition, so code here goes through this
    // getter and its setter. The cast relies on isRect being true just for RectTransform objects.
    return isRect ? static_cast<const RectTransform*>(this)->ComputeLocalPosition() : localPosition;
}

void Transform::SetLocalPosition(Vector3 p) {
    if (isRect)
        static_cast<RectTransform*>(this)->SetFromLocalPosition(p);
    else
        localPosition = p;
}

Matrix4 Transform::LocalMatrix() const {
    return Matrix4::TRS(LocalPosition(), localRotation, localScale);
}

Matrix4 Transform::LocalToWorld() const {
    Matrix4 m = LocalMatrix();
    // Each ancestor is multiplied on the left, so a point passes through its own matrix first and
    // the root's last.
    for (const Transform* p = Parent(); p; p = p->Parent())
        m = p->LocalMatrix() * m;
    return m;
}

Vector3 Transform::Position() const {
    Transform* p = Parent();
    return p ? p->TransformPoint(LocalPosition()) : LocalPosition();
}

void Transform::SetPosition(Vector3 world) {
    Transform* p = Parent();
    SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

Quaternion Transform::Rotation() const {
    Quaternion q = localRotation;
    for (const Transform* p = Parent(); p; p = p->Parent())
        q = p->localRotation * q;
    return q;
}

void Transform::SetRotation(Quaternion q) {
    Transform* p = Parent();
    // World rotation is parent * local, so local is the parent's inverse * world. Normalizing
    // stops rounding errors from building up over repeated calls.
    localRotation = (p ? p->Rotation().Inverse() * q : q).Normalized();
}

// Multiplies scales axis by axis and leaves rotations out: a local scale of (3, 1, 1) under a
// parent of (2, 1, 1) gives (6, 1, 1).
Vector3 Transform::LossyScale() const {
    Vector3 s = localScale;
    for (const Transform* p = Parent(); p; p = p->Parent())
        s = Vector3::Scale(s, p->localScale);
    return s;
}

Transform* Transform::Parent() const {
    GameObject* parent = gameObject ? gameObject->parent : nullptr;
    return parent ? parent->transform : nullptr;
}

Transform* Transform::Root() const {
    const Transform* t = this;
    while (Transform* p = t->Parent())
        t = p;
    return const_cast<Transform*>(t);
}

int Transform::ChildCount() const {
    return static_cast<int>(gameObject->children.size());
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount())
        return nullptr;
    return gameObject->children[static_cast<std::size_t>(index)]->transform;
}

// Takes one name per pass: "Panel/Button" first finds the child "Panel", then "Button" below it.
// The first live child with the name is followed without trying later ones of the same name. An
// empty path returns this transform, and a missing part ends the loop with null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty() && t) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto& child : t->gameObject->children)
            if (!child->destroyPending && child->name == part) {
                next = child->transform;
                break;
            }
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

// The walk starts at this transform, so it counts as its own child. SetParent relies on that to
// refuse an object as its own parent.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->Parent())
        if (t == other)
            return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    GameObject* parent = gameObject->parent;
    auto& list = parent ? parent->children : gameObject->GetScene()->roots;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == gameObject)
            return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject* parent = gameObject->parent;
    auto& list = parent ? parent->children : gameObject->GetScene()->roots;
    int from = GetSiblingIndex();
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from == index)
        return;
    // The index is the final position, after removal. Moving A to 2 in A B C D leaves B C D, and
    // inserting at 2 gives B C A D.
    std::unique_ptr<GameObject> owned = std::move(list[static_cast<std::size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + index, std::move(owned));
}

void Transform::SetAsLastSibling() {
    // A number far above a real child count, which SetSiblingIndex clamps to the last slot.
    SetSiblingIndex(1 << 30);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == Parent())
        return;
    if (newParent && newParent->IsChildOf(this))
        return; // would make a cycle
    // The world pose and active state must be read before the links change, since they all depend
    // on the current parent.
    Vector3 worldPos = Position();
    Quaternion worldRot = Rotation();
    Vector3 worldScale = LossyScale();
    bool wasActive = gameObject->ActiveInHierarchy();

    Scene* scene = gameObject->GetScene();
    auto& from = gameObject->parent ? gameObject->parent->children : scene->roots;
    std::unique_ptr<GameObject> owned;
    for (auto it = from.begin(); it != from.end(); ++it)
        if (it->get() == gameObject) {
            owned = std::move(*it);
            from.erase(it);
            break;
        }
    if (!owned)
        return;
    if (newParent) {
        gameObject->parent = newParent->gameObject;
        // Just a root stores its scene; a child's own pointer is cleared here.
        gameObject->scene = nullptr;
        newParent->gameObject->children.push_back(std::move(owned));
    } else {
        gameObject->parent = nullptr;
        gameObject->scene = scene;
        scene->roots.push_back(std::move(owned));
    }
    if (worldPositionStays) {
        SetRotation(worldRot);
        Vector3 parentScale = newParent ? newParent->LossyScale() : Vector3::One();
        // A parent scale of 2 and a world scale of 3 give a local scale of 1.5. Where the parent's
        // scale is almost zero, the world scale is used undivided.
        auto div = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : a; };
        localScale = {div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y),
                      div(worldScale.z, parentScale.z)};
        SetPosition(worldPos);
    }
    bool nowActive = gameObject->ActiveInHierarchy();
    // Hooks run last, once the tree and pose are final, and just when the move changed whether the
    // object is active in the hierarchy.
    if (wasActive != nowActive) {
        if (nowActive)
            Lifecycle::Activate(gameObject);
        else
            Lifecycle::Deactivate(gameObject);
    }
}

} // namespace Engine
