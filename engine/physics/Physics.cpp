/*
 * Forwards static calls to the PhysicsWorld of a scene and reads the objects behind a ray hit.
 * Calls that take no scene go to the active one. The world is looked up with GetSystem and not
 * PhysicsWorld::Of, so a query never creates one; without a world a ray hits nothing and gravity
 * falls back to a fixed value.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

Collider* RaycastHit::GetCollider() const {
    return HitCollider.Get();
}

Rigidbody* RaycastHit::GetRigidbody() const {
    // The collider is fetched again at each call and may be null, so callers must be ready for a
    // null result.
    Collider* c = HitCollider.Get();
    return c ? c->GetAttachedRigidbody() : nullptr;
}

Transform* RaycastHit::GetTransform() const {
    Collider* c = HitCollider.Get();
    return c ? &c->GetTransform() : nullptr;
}

bool Physics::Raycast(Scene& scene, const Vector3& origin, const Vector3& direction,
                      float maxDistance, std::uint32_t layerMask, RaycastHit& hit) {
    // A scene without any collider has no world yet: nothing to hit.
    PhysicsWorld* world = scene.GetSystem<PhysicsWorld>();
    return world && world->Raycast(origin, direction, maxDistance, layerMask, hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      std::uint32_t layerMask, RaycastHit& hit) {
    Scene* scene = Scene::Active();
    return scene && Raycast(*scene, origin, direction, maxDistance, layerMask, hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      std::uint32_t layerMask) {
    RaycastHit hit;
    return Raycast(origin, direction, maxDistance, layerMask, hit);
}

Vector3 Physics::GetGravity() {
    Scene* scene = Scene::Active();
    // A scene without colliders has no world yet; one would start with the default.
    const PhysicsWorld* world = scene ? scene->GetSystem<PhysicsWorld>() : nullptr;
    // Must match the gravity that the PhysicsWorld::Impl constructor sets, or the answer would
    // change once the first collider joins.
    return world ? world->GetGravity() : Vector3{0, -9.81f, 0};
}

std::uint32_t Physics::GetMask(std::initializer_list<std::string_view> layerNames) {
    std::uint32_t mask = 0;
    for (std::string_view name : layerNames) {
        // Each layer number becomes one bit, so layers 0 and 3 give 1 | 8 = 9, and a repeated name
        // changes nothing. An empty list gives 0, a mask that matches no layer.
        const int layer = ProjectSettings::Get().NameToLayer(name);
        if (layer < 0)
            Log::Error("Physics::GetMask: no layer is named \"{}\"", name);
        else
            mask |= std::uint32_t(1) << layer;
    }
    return mask;
}

}  // namespace Engine
