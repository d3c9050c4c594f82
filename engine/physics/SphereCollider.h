// SphereCollider: a sphere around the collider's centre; a non-uniform scale takes its largest
// axis.
#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

class SphereCollider final : public Collider {
public:
    /// In local units; default 0.5.
    float GetRadius() const { return _radius; }
    /// Negative or non-finite radii are refused with an error.
    void SetRadius(float radius);

    static void Reflect(TypeBuilder<SphereCollider>& t);

protected:
    ColliderShape GetScaledShape(const Vector3& lossyScale) const override;
    std::string CheckDimensions() const override;

private:
    float _radius = 0.5f;
};

}  // namespace Engine
