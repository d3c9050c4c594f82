/*
 * Works out where a soft ground shadow lies and how wide and dark it is from the object's height
 * over the ground. Enabling the component lists it in its scene's RenderWorld and disabling takes
 * it out, while a single ground probe serves every instance.
 */
#include "engine/render/BlobShadow.h"

#include "engine/core/Transform.h"
#include "engine/render/RenderWorld.h"

namespace Engine {

namespace {
BlobShadow::GroundProbe& Probe() {
    static BlobShadow::GroundProbe probe;
    return probe;
}
}  // namespace

void BlobShadow::SetGroundProbe(GroundProbe probe) {
    Probe() = std::move(probe);
}

std::optional<BlobShadow::Placement> BlobShadow::GetPlacement() const {
    const Vector3 p = GetTransform().GetPosition();
    float ground = GroundHeight;
    if (Probe())
        if (auto h = Probe()(p)) ground = *h;
    const float height = p.y - ground;
    // With FadeHeight 4 and the object 2 above the ground, fade is 0.5: the radius grows by a
    // quarter and the opacity halves. A FadeHeight of 0 or less turns fading off.
    const float fade = FadeHeight > 0 ? height / FadeHeight : 0;
    if (height < -0.05f || fade >= 1 || Radius <= 0 || Opacity <= 0) return std::nullopt;
    // Heights down to -0.05 pass the test above, so fade can be slightly negative here; the clamp
    // stops the disc shrinking or darkening past its settings.
    const float t = std::max(0.0f, fade);
    return Placement{{p.x, ground, p.z}, Radius * (1 + 0.5f * t), Opacity * (1 - t)};
}

void BlobShadow::OnEnable() {
    RenderWorld::Of(GetScene()).Shadows.Add(this);
}

void BlobShadow::OnDisable() {
    RenderWorld::Of(GetScene()).Shadows.Remove(this);
}

void BlobShadow::Reflect(TypeBuilder<BlobShadow>& t) {
    t.Field("Radius", &BlobShadow::Radius)
        .Field("Opacity", &BlobShadow::Opacity)
        .Field("GroundHeight", &BlobShadow::GroundHeight)
        .Field("FadeHeight", &BlobShadow::FadeHeight);
}

}  // namespace Engine
