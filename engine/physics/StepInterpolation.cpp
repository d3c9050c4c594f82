/*
 * Keeps two step poses for each tracked transform and swaps a blend of them in while a frame is
 * drawn. Each fixed step shifts the newer pose into the older slot and reads the transform again.
 * BeginDraw saves the local poses and moves the transforms, and EndDraw puts the saved ones back;
 * the _drawing flag makes a repeated call of either do nothing.
 */
#include "engine/physics/StepInterpolation.h"

#include <algorithm>

#include "engine/physics/PhysicsWorld.h"

namespace Engine {

StepInterpolation& StepInterpolation::Of(Scene& scene) {
    if (StepInterpolation* s = scene.GetSystem<StepInterpolation>()) return *s;
    PhysicsWorld::Of(scene);
    return scene.GetOrAddSystem<StepInterpolation>();
}

void StepInterpolation::Track(Transform& transform) {
    if (IsTracked(transform)) return;
    Entry e;
    e.Tr = &transform;
    e.PrevPosition = e.Position = transform.GetPosition();
    e.PrevRotation = e.Rotation = transform.GetRotation();
    _entries.push_back(e);
}

void StepInterpolation::Untrack(const Transform& transform) {
    // Call this outside a draw: the saved local pose goes with the entry, and EndDraw could not
    // restore it.
    std::erase_if(_entries, [&](const Entry& e) { return e.Tr.Get() == &transform; });
}

bool StepInterpolation::IsTracked(const Transform& transform) const {
    return std::any_of(_entries.begin(), _entries.end(),
                       [&](const Entry& e) { return e.Tr.Get() == &transform; });
}

void StepInterpolation::OnFixedStep() {
    std::erase_if(_entries, [](const Entry& e) { return !e.Tr; });
    for (Entry& e : _entries) {
        const Vector3 position = e.Tr->GetPosition();
        const Quaternion rotation = e.Tr->GetRotation();
        // A jump no motion makes in one step is a placement: drawn there at once.
        const bool placed = glm::length(position - e.Position) > kSnapDistance;
        // With x at 2.0 last time, a new 2.1 gives the pair 2.0 and 2.1, while 5.0 gives 5.0
        // twice.
        e.PrevPosition = placed ? position : e.Position;
        e.PrevRotation = placed ? rotation : e.Rotation;
        e.Position = position;
        e.Rotation = rotation;
    }
}

void StepInterpolation::BeginDraw(float fraction) {
    if (_drawing) return;
    _drawing = true;
    const float f = std::clamp(fraction, 0.0f, 1.0f);
    // Steps at x 2.0 and 2.1 with fraction 0.25 blend to 2.025, an offset of -0.075; a transform
    // that code has since moved to 2.3 is drawn at 2.225.
    for (Entry& e : _entries) {
        Transform* tr = e.Tr.Get();
        e.Drawn = tr != nullptr;
        if (!tr) continue;
        e.SavedLocalPosition = tr->GetLocalPosition();
        e.SavedLocalRotation = tr->GetLocalRotation();
        // The blend as an offset from the last step, applied to the present pose.
        const Vector3 offset = Math::Lerp(e.PrevPosition, e.Position, f) - e.Position;
        // World-space turn from the last step to the blend; identity at fraction 1.
        const Quaternion turn =
            Math::Slerp(e.PrevRotation, e.Rotation, f) * glm::inverse(e.Rotation);
        tr->SetPositionAndRotation(tr->GetPosition() + offset,
                                   glm::normalize(turn * tr->GetRotation()));
    }
}

void StepInterpolation::EndDraw() {
    if (!_drawing) return;
    _drawing = false;
    // Backwards, so a tracked child is restored before the parent it was placed under.
    for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
        if (!it->Drawn) continue;
        it->Drawn = false;
        // Looked up again, since the transform may have gone during the draw.
        if (Transform* tr = it->Tr.Get())
            tr->SetLocalPositionAndRotation(it->SavedLocalPosition, it->SavedLocalRotation);
    }
}

}  // namespace Engine
