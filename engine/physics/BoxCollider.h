// BoxCollider: a box of a given size around the collider's centre, in the object's axes.
#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

class BoxCollider final : public Collider {
public:
    /// Edge lengths in local units (scaled by the object's scale); default 1, 1, 1.
    Vector3 GetSize() const { return _size; }
    /// Negative or non-finite sizes are refused with an error.
    void SetSize(const Vector3& size);

    static void Reflect(TypeBuilder<BoxCollider>& t);

protected:
    ColliderShape GetScaledShape(const Vector3& lossyScale) const override;
    std::string CheckDimensions() const override;

private:
    Vector3 _size{1, 1, 1};
};

}  // namespace Engine
