/*
 * Records the path of a moving object and ages it for drawing as a ribbon. LateUpdate sets the
 * clock _now, drops expired points from the front, even while not emitting, and may lay a new one
 * at the back. GetStrip and AgeFraction read that same _now, so ages agree within a frame.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderWorld.h"

namespace Engine {

float TrailRenderer::AgeFraction(const TrailPoint& p) const {
    // A point laid 0.1 s ago with Time 0.4 gives 0.25; a Time of zero or less counts as fully
    // aged, which avoids the division.
    return Time > 0 ? std::clamp(float(_now - p.Time) / Time, 0.0f, 1.0f) : 1.0f;
}

void TrailRenderer::GetStrip(std::vector<TrailPoint>& out) const {
    out.assign(_points.begin(), _points.end());
    if (Emitting && !out.empty() && IsActiveAndEnabled()) {
        const Vector3 here = GetTransform().GetPosition();
        // The live end is stamped _now, so its age is 0; it is left out where it would make a
        // segment of almost no length.
        if (glm::length(out.back().Position - here) > 1e-4f) out.push_back({here, _now});
    }
}

Bounds TrailRenderer::GetWorldBounds() const {
    if (_points.empty()) {
        const Vector3 c = GetTransform().GetPosition();
        return {c, c};
    }
    Bounds b = Bounds::Empty();
    const float r = std::max(StartWidth, EndWidth) * 0.5f;
    for (const TrailPoint& p : _points) {
        b.Encapsulate(p.Position - Vector3(r));
        b.Encapsulate(p.Position + Vector3(r));
    }
    return b;
}

void TrailRenderer::LateUpdate() {
    _now = Time::TimeSinceStart();
    while (!_points.empty() && _now - _points.front().Time >= Time)
        _points.pop_front();
    if (!Emitting) return;
    const Vector3 here = GetTransform().GetPosition();
    if (_points.empty() || glm::length(_points.back().Position - here) >= MinVertexDistance)
        _points.push_back({here, _now});
}

void TrailRenderer::OnEnable() {
    // Points kept from before a disable would be joined to the new position by a long streak.
    _points.clear();
    RenderWorld::Of(GetScene()).Trails.Add(this);
}

void TrailRenderer::OnDisable() {
    RenderWorld::Of(GetScene()).Trails.Remove(this);
}

void TrailRenderer::Reflect(TypeBuilder<TrailRenderer>& t) {
    t.Field("Time", &TrailRenderer::Time)
        .Field("MinVertexDistance", &TrailRenderer::MinVertexDistance)
        .Field("StartWidth", &TrailRenderer::StartWidth)
        .Field("EndWidth", &TrailRenderer::EndWidth)
        .Field("StartColor", &TrailRenderer::StartColor)
        .Field("EndColor", &TrailRenderer::EndColor)
        .Field("Emitting", &TrailRenderer::Emitting)
        .Field("Blend", &TrailRenderer::Blend)
        .Field("SortOrder", &TrailRenderer::SortOrder);
}

}  // namespace Engine
