// CylinderCollider: a flat-ended cylinder around the collider's centre, lying along one local
// axis. Dropped on its rim it rolls; on its face it lies flat, as a plate or a coin does.
#pragma once

#include "engine/physics/CapsuleCollider.h"

namespace Engine {

class CylinderCollider final : public Collider {
public:
    /// In local units; default 0.5.
    float GetRadius() const { return _radius; }
    void SetRadius(float radius);
    /// End face to end face, in local units; default 2.
    float GetHeight() const { return _height; }
    void SetHeight(float height);
    /// The local axis the cylinder lies along; default Y.
    CapsuleDirection GetDirection() const { return _direction; }
    void SetDirection(CapsuleDirection direction);

    static void Reflect(TypeBuilder<CylinderCollider>& t);

protected:
    ColliderShape GetScaledShape(const Vector3& lossyScale) const override;
    std::string CheckDimensions() const override;

private:
    float _radius = 0.5f;
    float _height = 2;
    CapsuleDirection _direction = CapsuleDirection::Y;
};

}  // namespace Engine
