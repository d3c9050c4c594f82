/*
 * Simulates short-lived particles around the element's position and draws each as a circle or a
 * glyph. Play adds particles to those still alive, so bursts can overlap; Update ages, moves and
 * removes them; AppendTo works out size and colour from each one's age. Positions and speeds are
 * kept in canvas units and become pixels only when drawn.
 */
#include "engine/ui/UiParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace Engine {

void UiParticleBurst::Reflect(TypeBuilder<UiParticleBurst>& t) {
    t.Field("Count", &UiParticleBurst::Count)
        .Field("Lifetime", &UiParticleBurst::Lifetime)
        .Field("Speed", &UiParticleBurst::Speed)
        .Field("Angle", &UiParticleBurst::Angle)
        .Field("Gravity", &UiParticleBurst::Gravity)
        .Field("StartSize", &UiParticleBurst::StartSize)
        .Field("EndSize", &UiParticleBurst::EndSize)
        .Field("StartColor", &UiParticleBurst::StartColor)
        .Field("EndColor", &UiParticleBurst::EndColor)
        .Field("Shape", &UiParticleBurst::Shape)
        .Field("Glyph", &UiParticleBurst::Glyph);
}

void UiParticleBurst::Play() {
    // The two ends may come in either order, and the lower one is raised to 0: (2, 1) gives 1 to
    // 2, (-1, 2) gives 0 to 2.
    const float lifeMin = std::max(0.0f, std::min(Lifetime.x, Lifetime.y));
    const float lifeMax = std::max(Lifetime.x, Lifetime.y);
    for (int i = 0; i < Count; ++i) {
        // Degrees to radians, counter-clockwise from the right: 0 flies right, 90 flies up, as y
        // grows upwards.
        const float angle = Random::Range(Angle.x, Angle.y) * (3.14159265f / 180.0f);
        const float speed = Random::Range(Speed.x, Speed.y);
        const float life = Random::Range(lifeMin, lifeMax);
        // AppendTo divides by the lifetime, so a particle without one must not enter the list.
        if (life <= 0) continue;
        _particles.push_back(
            {{0, 0}, {std::cos(angle) * speed, std::sin(angle) * speed}, 0.0f, life});
    }
}

void UiParticleBurst::Update() {
    if (_particles.empty()) return;
    const float dt = Time::DeltaTime();
    for (Particle& p : _particles) {
        p.Age += dt;
        // Velocity changes before position, so the step uses the new speed: with Gravity -100, dt
        // 0.1 and an upward speed of 50, the speed drops to 40 and the particle rises by 4.
        p.Velocity.y += Gravity * dt;
        p.Position += p.Velocity * dt;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.Age >= p.Lifetime; });
}

void UiParticleBurst::OnDisable() {
    // A burst is a moment: shown again, the element starts clean.
    _particles.clear();
}

void UiParticleBurst::AppendTo(UiDrawContext& ctx) const {
    if (_particles.empty()) return;
    const Color base = DrawColor(ctx);
    if (base.a <= 0) return;
    // Only the element's position is taken from its transform; offsets and sizes grow with the
    // canvas scale alone.
    const Vector3 pivot = GetRectTransform().GetPosition();
    const float scale = ctx.CanvasScale;
    // Glyphs are rasterised once at the largest size and drawn scaled down from it.
    const int glyphPx =
        std::max(1, static_cast<int>(std::lround(std::max(StartSize, EndSize) * scale)));
    for (const Particle& p : _particles) {
        const float t = std::clamp(p.Age / p.Lifetime, 0.0f, 1.0f);
        const float size = Math::Lerp(StartSize, EndSize, t) * scale;
        if (size <= 0.05f) continue;
        UiQuad q;
        q.SourceId = GetInstanceId();
        q.Tint = Math::Lerp(StartColor, EndColor, t) * base;
        if (q.Tint.a <= 0) continue;
        const Vector2 c{pivot.x + p.Position.x * scale, pivot.y + p.Position.y * scale};
        const float h = size * 0.5f;
        // Bottom-left, bottom-right, top-right, top-left: the corner order UiQuad requires.
        q.Corners[0] = {c.x - h, c.y - h};
        q.Corners[1] = {c.x + h, c.y - h};
        q.Corners[2] = {c.x + h, c.y + h};
        q.Corners[3] = {c.x - h, c.y + h};
        if (Shape == UiParticleShape::Circle) {
            q.Kind = UiQuadKind::Circle;
        } else {
            UiTextRun run;
            run.Text = Shape == UiParticleShape::Star ? "★" : Glyph;
            // Leaves before either list is touched, so no run is stored without a quad.
            if (run.Text.empty()) continue;
            run.PixelSize = glyphPx;
            run.Anchor = TextAnchor::MiddleCenter;
            // With sizes from 10 to 40 at canvas scale 1, glyphPx is 40 and a particle now 25
            // pixels large gets a scale of 0.625. The shared pixel size spares rasterising the
            // glyph anew for each step of the shrinking or growing.
            const float s = size / static_cast<float>(glyphPx);
            run.Scale = {s, s};
            q.Kind = UiQuadKind::Text;
            // Taken before the push, so it points at this particle's run.
            q.TextIndex = static_cast<int>(ctx.List->Texts.size());
            ctx.List->Texts.push_back(std::move(run));
        }
        ctx.List->Quads.push_back(q);
    }
}

}  // namespace Engine
