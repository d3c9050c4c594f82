/*
 * Keeps a scene's list of lights in step with which ones are enabled, and takes a light's
 * direction from its transform, so turning the object turns the light.
 */
#include "engine/render/Light.h"

#include "engine/core/Transform.h"
#include "engine/render/RenderWorld.h"

namespace Engine {

Vector3 Light::GetDirection() const {
    return GetTransform().GetForward();
}

void Light::OnEnable() {
    RenderWorld::Of(GetScene()).Lights.Add(this);
}

void Light::OnDisable() {
    RenderWorld::Of(GetScene()).Lights.Remove(this);
}

void Light::Reflect(TypeBuilder<Light>& t) {
    t.Field("Type", &Light::Type)
        .Field("Color", &Light::Color)
        .Field("Intensity", &Light::Intensity);
}

}  // namespace Engine
