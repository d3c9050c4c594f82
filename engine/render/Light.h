// Light: the scene's directional light (the sun). It shines along its object's forward axis;
// the renderer uses the first enabled one.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"

namespace Engine {

enum class LightType { Directional };

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::LightType, {Engine::LightType::Directional, "Directional"});

namespace Engine {

class Light : public Component {
public:
    LightType Type = LightType::Directional;
    Engine::Color Color{1.0f, 0.97f, 0.92f, 1};
    /// Multiplies the colour.
    float Intensity = 1;

    /// The direction the light travels (the object's forward axis).
    Vector3 GetDirection() const;

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<Light>& t);
};

}  // namespace Engine
