/*
 * Stores each pose as local values and derives world values only when they are read. A local
 * setter writes directly and a world setter converts through the parent first; both then mark the
 * subtree dirty. The next world read refreshes the parent chain from the top down and caches the
 * result in mutable fields, which is why const getters can write. The hierarchy is held twice, as
 * parent pointers and as ordered child lists, with the scene keeping the list of parentless
 * transforms, so a change of parent has to update both sides.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace Engine {

std::uint64_t Transform::NextStamp() {
    static std::uint64_t last = 0;
    return ++last;
}

void Transform::MarkDirty() {
    _stamp = NextStamp();
    MarkSubtreeDirty();
}

void Transform::MarkSubtreeDirty() {
    // This shortcut holds because UpdateWorld brings the parent up to date before it cleans a
    // transform, so a clean transform never sits below a dirty one. Code that clears the flag in
    // another order would leave stale descendants here.
    if (_dirty) return;  // a dirty transform's subtree is dirty already
    _dirty = true;
    for (Transform* c : _children)
        c->MarkSubtreeDirty();
}

std::uint64_t Transform::GetVersion() const {
    // Descendants of a dirty transform are not walked again when it moves once more, so their
    // own stamps alone would miss that move: the ancestors' stamps count too.
    std::uint64_t version = _stamp;
    // Example: a child with stamp 3 under a parent just moved with stamp 7 reports 7. Moving to
    // another parent also takes a new stamp, so the version grows even when the old parent's stamp
    // was the highest.
    for (const Transform* p = _parent; p; p = p->_parent)
        version = std::max(version, p->_stamp);
    return version;
}

void Transform::UpdateWorld() const {
    if (!_dirty) return;
    const Matrix4 local = Math::TRS(_localPosition, _localRotation, _localScale);
    if (_parent) {
        // This call refreshes the parent first, recursively up to the root. The next line reads
        // the parent's _worldRotation directly and depends on that order.
        _world = _parent->GetLocalToWorldMatrix() * local;
        // Rotation is composed apart from the matrix, so scale never enters it; normalizing keeps
        // rounding errors from building up down the chain.
        _worldRotation = glm::normalize(_parent->_worldRotation * _localRotation);
    } else {
        _world = local;
        _worldRotation = glm::normalize(_localRotation);
    }
    _dirty = false;
}

const Matrix4& Transform::GetLocalToWorldMatrix() const {
    UpdateWorld();
    return _world;
}

Matrix4 Transform::GetWorldToLocalMatrix() const {
    return glm::inverse(GetLocalToWorldMatrix());
}

Vector3 Transform::GetPosition() const {
    // The matrix is column-major, so its fourth column holds the world translation.
    return Vector3(GetLocalToWorldMatrix()[3]);
}

void Transform::SetPosition(const Vector3& position) {
    if (_parent)
        _localPosition = Vector3(_parent->GetWorldToLocalMatrix() * Vector4(position, 1));
    else
        _localPosition = position;
    MarkDirty();
}

void Transform::SetLocalPosition(const Vector3& position) {
    _localPosition = position;
    MarkDirty();
}

Quaternion Transform::GetRotation() const {
    UpdateWorld();
    return _worldRotation;
}

void Transform::SetRotation(const Quaternion& rotation) {
    // World rotation is parent * local, so the local one is inverse(parent) * world.
    _localRotation =
        glm::normalize(_parent ? glm::inverse(_parent->GetRotation()) * rotation : rotation);
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
    _localRotation = glm::normalize(rotation);
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& scale) {
    _localScale = scale;
    MarkDirty();
}

// Multiplies the local scales up the chain axis by axis: a scale of 3 under a parent scaled 2
// gives 6.
Vector3 Transform::GetLossyScale() const {
    Vector3 s = _localScale;
    for (const Transform* p = _parent; p; p = p->_parent)
        s *= p->_localScale;
    return s;
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    // The position is converted through the parent alone, so the rotation set just before does not
    // affect it.
    SetRotation(rotation);
    SetPosition(position);
}

void Transform::SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    _localPosition = position;
    _localRotation = glm::normalize(rotation);
    MarkDirty();
}

// Local +z is forward, +x right and +y up. Only the rotation is applied, so the axes keep unit
// length under any scale.
Vector3 Transform::GetForward() const {
    return GetRotation() * Vector3{0, 0, 1};
}
Vector3 Transform::GetRight() const {
    return GetRotation() * Vector3{1, 0, 0};
}
Vector3 Transform::GetUp() const {
    return GetRotation() * Vector3{0, 1, 0};
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &other) return true;
    return false;
}

bool Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Nothing changes in this case, not even the place among the siblings.
    if (parent == _parent) return true;
    // IsChildOf also counts the transform itself, so this refuses both a self-parent and a cycle,
    // which would make the walks up the parent chain endless.
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("SetParent refused: {} cannot become a child of its own descendant {}",
                   GetGameObject().GetPath(), parent->GetGameObject().GetPath());
        return false;
    }
    if (parent && &parent->GetScene() != &GetScene()) {
        Log::Error("SetParent refused: {} and {} belong to different scenes",
                   GetGameObject().GetPath(), parent->GetGameObject().GetPath());
        return false;
    }
    Vector3 worldPos{}, worldScale{};
    Quaternion worldRot{};
    // The world values must be read before relinking, since afterwards they would be computed
    // against the new parent.
    if (worldPositionStays) {
        worldPos = GetPosition();
        worldRot = GetRotation();
        worldScale = GetLossyScale();
    }
    if (_parent) {
        auto& siblings = _parent->_children;
        // Relies on the transform being in its parent's list exactly when _parent is set; erasing
        // the end iterator would be undefined.
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    } else {
        GetScene().RemoveRoot(GetGameObject());
    }
    _parent = parent;
    if (_parent)
        _parent->_children.push_back(this);
    else
        GetScene().AddRoot(GetGameObject());
    if (worldPositionStays) {
        if (_parent) {
            // The new parent lies outside this subtree, so its world values are unaffected.
            const Vector3 ps = _parent->GetLossyScale();
            // World scale 6 under a parent scaled 2 becomes local 3. On an axis where the parent's
            // scale is 0, no local value could restore the world scale, so 0 is used instead of an
            // infinity.
            auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
            _localScale = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y),
                           safeDiv(worldScale.z, ps.z)};
            _localRotation = glm::normalize(glm::inverse(_parent->GetRotation()) * worldRot);
            _localPosition = Vector3(_parent->GetWorldToLocalMatrix() * Vector4(worldPos, 1));
        } else {
            _localScale = worldScale;
            _localRotation = worldRot;
            _localPosition = worldPos;
        }
    }
    // Needed even when the local values are kept, because the same local pose means another world
    // pose under the new parent. The scene is told last, when links and values are final.
    MarkDirty();
    GetScene().OnParentChanged(GetGameObject());
    return true;
}

Transform* Transform::GetChild(std::size_t index) const {
    return index < _children.size() ? _children[index] : nullptr;
}

// Walks one name per level, taking the first child that matches and never going back to try a
// later one of the same name. Empty parts are skipped, so "a//b" equals "a/b", and an empty path
// gives this transform itself.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (name.empty()) continue;
        const Transform* next = nullptr;
        for (const Transform* c : cur->_children)
            if (c->GetGameObject().GetName() == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

std::size_t Transform::GetSiblingIndex() const {
    const auto& list = _parent ? _parent->_children : GetScene().RootTransforms();
    return static_cast<std::size_t>(std::find(list.begin(), list.end(), this) - list.begin());
}

// The index counts positions after this transform is taken out: moving A to 1 in [A, B, C] gives
// [B, A, C]. Larger values are clamped to the end. World values don't depend on the order, so
// nothing is marked dirty.
void Transform::SetSiblingIndex(std::size_t index) {
    auto& list = _parent ? _parent->_children : GetScene().RootTransforms();
    auto it = std::find(list.begin(), list.end(), this);
    list.erase(it);
    index = std::min(index, list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), this);
}

void Transform::SetAsLastSibling() {
    // The cast gives the largest size_t, which the clamp turns into the last position.
    SetSiblingIndex(static_cast<std::size_t>(-1));
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

Transform& Transform::GetRoot() {
    Transform* t = this;
    while (t->_parent)
        t = t->_parent;
    return *t;
}

Vector3 Transform::TransformPoint(const Vector3& point) const {
    return Vector3(GetLocalToWorldMatrix() * Vector4(point, 1));
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    return Vector3(GetWorldToLocalMatrix() * Vector4(point, 1));
}

Vector3 Transform::TransformDirection(const Vector3& direction) const {
    return GetRotation() * direction;
}

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
    return glm::inverse(GetRotation()) * direction;
}

Vector3 Transform::TransformVector(const Vector3& vector) const {
    // With w = 0 the translation drops out; the point versions use w = 1 to include it.
    return Vector3(GetLocalToWorldMatrix() * Vector4(vector, 0));
}

// In Self space the translation is turned by the rotation but not scaled, so its length is in
// world units.
void Transform::Translate(const Vector3& translation, Space relativeTo) {
    SetPosition(GetPosition() +
                (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    const Quaternion q = Math::Euler(eulerDegrees);
    // Multiplying on the right turns about the transform's own axes, on the left about the
    // world's.
    if (relativeTo == Space::Self)
        SetLocalRotation(_localRotation * q);
    else
        SetRotation(q * GetRotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
    const Quaternion q = Math::AngleAxis(degrees, axis);
    if (relativeTo == Space::Self)
        SetLocalRotation(_localRotation * q);
    else
        SetRotation(q * GetRotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    const Vector3 dir = worldPosition - GetPosition();
    // A target this close gives no usable direction, so the rotation stays as it is.
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(Math::LookRotation(dir, worldUp));
}

}  // namespace Engine
