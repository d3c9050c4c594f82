/*
 * Keeps enabled settings in their scene's RenderWorld list; whatever stands at the front of that
 * list supplies the scene's fog and ambient values, and an empty list means the defaults of
 * Environment.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/RenderWorld.h"

namespace Engine {

Environment RenderSettings::GetValues() const {
    // Keeps the end of the fog beyond its start at usual scene distances: FogStart 30 with FogEnd
    // 10 gives an end of 30.001.
    return {AmbientSky, AmbientGround, Fog, FogColor, FogStart, std::max(FogEnd, FogStart + 1e-3f)};
}

Environment RenderSettings::Resolve(Scene& scene) {
    const auto& items = RenderWorld::Of(scene).Settings.Items();
    return items.empty() ? Environment{} : items.front()->GetValues();
}

RenderSettings* RenderSettings::GetActive(Scene& scene) {
    const auto& items = RenderWorld::Of(scene).Settings.Items();
    return items.empty() ? nullptr : items.front();
}

void RenderSettings::OnEnable() {
    RenderWorld::Of(GetScene()).Settings.Add(this);
}

void RenderSettings::OnDisable() {
    RenderWorld::Of(GetScene()).Settings.Remove(this);
}

void RenderSettings::Reflect(TypeBuilder<RenderSettings>& t) {
    t.Field("AmbientSky", &RenderSettings::AmbientSky)
        .Field("AmbientGround", &RenderSettings::AmbientGround)
        .Field("Fog", &RenderSettings::Fog)
        .Field("FogColor", &RenderSettings::FogColor)
        .Field("FogStart", &RenderSettings::FogStart)
        .Field("FogEnd", &RenderSettings::FogEnd);
}

}  // namespace Engine
