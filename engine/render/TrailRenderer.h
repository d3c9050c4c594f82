// TrailRenderer: a ribbon left behind by a moving object (the swoosh of the barbell). It keeps
// the positions its object passed through for `Time` seconds of game time and draws them as a
// strip facing the camera, narrowing and fading from StartWidth/StartColor at the object to
// EndWidth/EndColor at the tail.
#pragma once

#include <deque>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Bounds.h"
#include "engine/render/ParticleSystem.h"

namespace Engine {

struct TrailPoint {
    Vector3 Position;
    /// Game time when the object was there.
    double Time;
};

class TrailRenderer : public Component {
public:
    /// Seconds a point of the trail lives.
    float Time = 0.4f;
    /// A new point is kept once the object has moved this far from the last one.
    float MinVertexDistance = 0.1f;
    float StartWidth = 0.3f;
    float EndWidth = 0;
    Color StartColor = Color::White();
    Color EndColor{1, 1, 1, 0};
    /// While false no new points are added; the trail shrinks away.
    bool Emitting = true;
    ParticleBlend Blend = ParticleBlend::Alpha;
    int SortOrder = 0;

    /// Forgets the trail (after a teleport).
    void Clear() { _points.clear(); }
    /// The points laid so far, oldest first.
    const std::deque<TrailPoint>& GetPoints() const { return _points; }
    /// What is drawn, into `out` (its old contents replaced; the renderer reuses one buffer):
    /// the points and, while emitting, the object's position now.
    void GetStrip(std::vector<TrailPoint>& out) const;
    /// 0 at the object, 1 at the tail end of a point's life.
    float AgeFraction(const TrailPoint& p) const;
    Bounds GetWorldBounds() const;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    static void Reflect(TypeBuilder<TrailRenderer>& t);

private:
    std::deque<TrailPoint> _points;
    double _now = 0;
};

}  // namespace Engine
