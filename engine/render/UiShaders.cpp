/*
 * Holds the two shader stages of the UI program as strings. The vertex stage passes each quad
 * corner on unchanged, and its place in the quad reaches the fragment stage interpolated. There it
 * gives the distance to the shape's edge, from which the pixel's coverage follows.
 */
#include "engine/render/UiShaders.h"

namespace Engine::UiShaders {

// aHalf and aParams leave as flat values, taken from a single vertex of a triangle, so every
// corner of a quad must carry the same ones.
const char* const kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aHalf;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec2 aFillDist;
layout(location = 5) in vec4 aColor;
layout(location = 6) in vec4 aParams;

uniform mat4 uMatrix;

out vec3 vWorld;
out vec2 vLocal;
out vec2 vUv;
out vec2 vFillDist;
out vec4 vColor;
flat out vec2 vHalf;
flat out vec4 vParams;

void main() {
    vWorld = aPosition;
    vLocal = aLocal;
    vUv = aUv;
    vFillDist = aFillDist;
    vColor = aColor;
    vHalf = aHalf;
    vParams = aParams;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// Distances are negative inside. A box of half size (20, 10) and radius 4 gives 5 at (25, 0): q is
// (9, -6), and 9 - 4 = 5. A border of 3 keeps the band from -3 to 0. Fill mode 1 takes one
// half-plane, 2 the overlap of both, 3 their union. The texture is read for shapes too, because a
// lookup inside a branch would have undefined mip derivatives.
const char* const kFragment = R"(
in vec3 vWorld;
in vec2 vLocal;
in vec2 vUv;
in vec2 vFillDist;
in vec4 vColor;
flat in vec2 vHalf;
flat in vec4 vParams;  // kind (0 box, 1 ellipse, 2 bitmap), fill mode, radius, border

uniform sampler2D uTexture;

out vec4 fragColor;

// How much of the pixel lies on the negative side of a distance, over one pixel across the
// edge whatever the scale (the distance's screen gradient gives the pixel's size).
float Inside(float d) {
    float w = max(length(vec2(dFdx(d), dFdy(d))), 1e-5);
    return clamp(0.5 - d / w, 0.0, 1.0);
}

void main() {
    int kind = int(vParams.x + 0.5);
    int fillMode = int(vParams.y + 0.5);
    vec2 b = vHalf;

    float r = min(vParams.z, min(b.x, b.y));
    vec2 q = abs(vLocal) - b + r;
    float box = min(max(q.x, q.y), 0.0) + length(max(q, 0.0)) - r;
    // Ellipse distance, exact for circles and close to the outline otherwise.
    vec2 e = max(b, vec2(1e-3));
    float k1 = length(vLocal / e);
    float k2 = length(vLocal / (e * e));
    float ellipse = k2 > 1e-6 ? k1 * (k1 - 1.0) / k2 : -min(e.x, e.y);
    float d = kind == 1 ? ellipse : box;

    float outer = Inside(d);
    float inner = Inside(d + vParams.w);
    float shape = vParams.w > 0.0 ? outer * (1.0 - inner) : outer;

    float f0 = Inside(vFillDist.x);
    float f1 = Inside(vFillDist.y);
    float fill = fillMode == 1 ? f0 : fillMode == 2 ? min(f0, f1) : fillMode == 3 ? max(f0, f1) : 1.0;

    vec4 tex = texture(uTexture, vUv);
    vec4 color = vColor;
    if (kind == 2)
        color *= tex;
    else
        color.a *= shape;
    color.a *= fill;
    color.rgb = mix(uFogColor, color.rgb, FogKeep(vWorld));
    if (color.a <= 0.0) discard;
    fragColor = color;
}
)";

}  // namespace Engine::UiShaders
