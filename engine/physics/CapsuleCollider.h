// CapsuleCollider: a capsule around the collider's centre, lying along one local axis. The
// height runs end to end (caps included); a height below twice the radius gives a sphere.
#pragma once

#include "engine/core/EnumNames.h"
#include "engine/physics/Collider.h"

namespace Engine {

enum class CapsuleDirection { X = 0, Y = 1, Z = 2 };

class CapsuleCollider final : public Collider {
public:
    /// In local units; default 0.5.
    float GetRadius() const { return _radius; }
    void SetRadius(float radius);
    /// In local units; default 2.
    float GetHeight() const { return _height; }
    void SetHeight(float height);
    /// The local axis the capsule lies along; default Y.
    CapsuleDirection GetDirection() const { return _direction; }
    void SetDirection(CapsuleDirection direction);

    static void Reflect(TypeBuilder<CapsuleCollider>& t);

protected:
    ColliderShape GetScaledShape(const Vector3& lossyScale) const override;
    std::string CheckDimensions() const override;

private:
    float _radius = 0.5f;
    float _height = 2;
    CapsuleDirection _direction = CapsuleDirection::Y;
};

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::CapsuleDirection, {Engine::CapsuleDirection::X, "X"},
                  {Engine::CapsuleDirection::Y, "Y"}, {Engine::CapsuleDirection::Z, "Z"});
