#pragma once
// Position, rotation and scale of a scene object relative to its parent; the object tree is the
// transform tree. Rotation is held as a quaternion with Euler-degree accessors.

#include "Engine/Core/Math.h"
#include "Engine/Scene/Component.h"

#include <string_view>

namespace Engine {

class Transform : public Component {
public:
    Transform() = default;

    Vector3 LocalPosition() const;
    void SetLocalPosition(Vector3 p);
    Vector3 Position() const;
    void SetPosition(Vector3 p);

    Quaternion LocalRotation() const { return localRotation; }
    void SetLocalRotation(Quaternion q) { localRotation = q.Normalized(); }
    Quaternion Rotation() const;
    void SetRotation(Quaternion q);
    Vector3 LocalEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { localRotation = Quaternion::Euler(e); }
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }

    Vector3 LocalScale() const { return localScale; }
    void SetLocalScale(Vector3 s) { localScale = s; }
    Vector3 LossyScale() const;

    Matrix4 LocalMatrix() const;
    Matrix4 LocalToWorld() const;
    Matrix4 WorldToLocal() const { return LocalToWorld().Inverse(); }
    Vector3 TransformPoint(Vector3 p) const { return LocalToWorld().MultiplyPoint(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return WorldToLocal().MultiplyPoint(p); }
    Vector3 TransformDirection(Vector3 d) const { return Rotation() * d; }
    Vector3 Right() const { return Rotation() * Vector3{1, 0, 0}; }
    Vector3 Up() const { return Rotation() * Vector3{0, 1, 0}; }

    Transform* Parent() const;
    // Re-parents; with worldPositionStays the world position, rotation and scale are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Root() const;
    int ChildCount() const;
    Transform* GetChild(int index) const;
    // Finds a descendant by a '/'-separated path of names ("Panel/Button").
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    bool IsRect() const { return isRect; }
    std::string_view TypeName() const override { return "Transform"; }

protected:
    friend class RectTransform;
    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale{1, 1, 1};
    bool isRect = false;
};

} // namespace Engine
