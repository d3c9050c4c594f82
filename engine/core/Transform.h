// Transform: position, rotation and scale of a GameObject, local to its parent, with the
// ordered list of its children. Euler angles are degrees applied z, x, then y, read back in
// 0..360. World values are cached and recomputed when the transform or an ancestor changes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

enum class Space { Self, World };

class Transform final : public Component {
public:
    Vector3 GetPosition() const;
    void SetPosition(const Vector3& position);
    Vector3 GetLocalPosition() const { return _localPosition; }
    void SetLocalPosition(const Vector3& position);

    Quaternion GetRotation() const;
    void SetRotation(const Quaternion& rotation);
    Quaternion GetLocalRotation() const { return _localRotation; }
    void SetLocalRotation(const Quaternion& rotation);

    Vector3 GetEulerAngles() const { return Math::ToEuler(GetRotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Math::Euler(degrees)); }
    Vector3 GetLocalEulerAngles() const { return Math::ToEuler(_localRotation); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Math::Euler(degrees)); }

    Vector3 GetLocalScale() const { return _localScale; }
    void SetLocalScale(const Vector3& scale);
    /// The world scale, ignoring shear from rotated non-uniform parents.
    Vector3 GetLossyScale() const;

    /// Sets world position and rotation together.
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    void SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    Vector3 GetForward() const;
    Vector3 GetRight() const;
    Vector3 GetUp() const;

    Transform* GetParent() const { return _parent; }
    /// Moves this transform under `parent` (null: the scene root). With worldPositionStays the
    /// world pose is kept, otherwise the local values are. Refuses (error logged) a parent that
    /// is this transform or one of its descendants.
    bool SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t GetChildCount() const { return _children.size(); }
    /// The child at `index`, or null when out of range.
    Transform* GetChild(std::size_t index) const;
    /// The descendant at a path of child names ("a/b"), or null.
    Transform* Find(std::string_view path) const;
    std::size_t GetSiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    Transform& GetRoot();
    /// True when this is `other` or lies below it.
    bool IsChildOf(const Transform& other) const;

    Vector3 TransformPoint(const Vector3& point) const;
    Vector3 InverseTransformPoint(const Vector3& point) const;
    /// Rotation only.
    Vector3 TransformDirection(const Vector3& direction) const;
    Vector3 InverseTransformDirection(const Vector3& direction) const;
    /// Rotation and scale.
    Vector3 TransformVector(const Vector3& vector) const;

    void Translate(const Vector3& translation, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = {0, 1, 0});

    const Matrix4& GetLocalToWorldMatrix() const;
    Matrix4 GetWorldToLocalMatrix() const;

    /// Grows whenever the world pose of this transform may have changed (its own writes or an
    /// ancestor's). Physics uses it to notice transforms moved by code.
    std::uint64_t GetVersion() const;

private:
    friend class GameObject;
    friend class Scene;
    /// This transform's own pose or parent changed: a new stamp, and the world values of its
    /// subtree are recomputed when next read.
    void MarkDirty();
    void MarkSubtreeDirty();
    void UpdateWorld() const;
    static std::uint64_t NextStamp();

    Vector3 _localPosition{0, 0, 0};
    Quaternion _localRotation{1, 0, 0, 0};
    Vector3 _localScale{1, 1, 1};
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    // From one counter for all transforms, so the newest write anywhere has the highest stamp
    // and the highest stamp along the parent chain grows with every write on that chain.
    std::uint64_t _stamp = NextStamp();
    mutable bool _dirty = true;
    mutable Matrix4 _world{1.0f};
    mutable Quaternion _worldRotation{1, 0, 0, 0};
};

}  // namespace Engine
