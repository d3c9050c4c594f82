// RenderSettings: the scene's ambient light and fog, on any object of the scene (the first
// enabled one counts). Ambient is hemispheric: surfaces facing up get the sky colour, facing
// down the ground colour, and sideways the mix of both. Fog is linear with the distance from
// the camera: none before FogStart, only fog colour from FogEnd on.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"

namespace Engine {

/// Ambient and fog values as the renderer uses them.
struct Environment {
    Color AmbientSky{0.50f, 0.56f, 0.64f, 1};
    Color AmbientGround{0.34f, 0.31f, 0.29f, 1};
    bool Fog = false;
    Color FogColor{0.75f, 0.85f, 0.95f, 1};
    float FogStart = 30;
    float FogEnd = 150;
};

class RenderSettings : public Component {
public:
    Color AmbientSky = Environment{}.AmbientSky;
    Color AmbientGround = Environment{}.AmbientGround;
    bool Fog = Environment{}.Fog;
    Color FogColor = Environment{}.FogColor;
    float FogStart = Environment{}.FogStart;
    float FogEnd = Environment{}.FogEnd;

    Environment GetValues() const;
    /// The values in force for `scene`: its first enabled RenderSettings, or the defaults.
    static Environment Resolve(Scene& scene);
    /// The settings in force for `scene` (its first enabled RenderSettings); null when none.
    static RenderSettings* GetActive(Scene& scene);

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<RenderSettings>& t);
};

}  // namespace Engine
