/*
 * Ties physics component classes to the strings the type registry knows them by, in one function
 * that has to run before these types are looked up by name.
 */
#include "engine/physics/PhysicsTypeRegistration.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/InterpolatedTransform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace Engine {

void RegisterPhysicsTypes() {
    auto& registry = TypeRegistry::Get();
    // The strings are what templates refer to, so changing one breaks templates that use the old
    // name.
    registry.RegisterComponent<Rigidbody>("Rigidbody");
    registry.RegisterComponent<BoxCollider>("BoxCollider");
    registry.RegisterComponent<SphereCollider>("SphereCollider");
    registry.RegisterComponent<CapsuleCollider>("CapsuleCollider");
    registry.RegisterComponent<CylinderCollider>("CylinderCollider");
    registry.RegisterComponent<CharacterJoint>("CharacterJoint");
    registry.RegisterComponent<InterpolatedTransform>("InterpolatedTransform");
}

}  // namespace Engine
