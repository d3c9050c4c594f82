/*
 * Holds GLSL as constant text: whole stages, and pieces to be joined when a program is compiled.
 * The lit and sprite fragment texts take uFogColor, uCameraPosition and FogKeep from kFog, so it
 * has to come before them. Both stages of a variant need the same defines, or a fragment input
 * such as vUv has no vertex output to match.
 */
#include "engine/render/Shaders.h"

namespace Engine::Shaders {

// GLSL ES 3.00 wants #version at the very start, so this must be the first part joined. Fragment
// shaders have no default float precision in ES, hence the second line.
const char* const kFragmentHeader = R"(#version 300 es
precision highp float;
)";

// With start 10 and end 30, a point 15 away keeps (30 - 15) / 20 = 0.75 of its colour. The max
// avoids a division by zero when start equals end; the fog then sets in almost as a hard edge.
const char* const kFog = R"(
uniform vec4 uFog;  // start, end, on (1) or off (0)
uniform vec3 uFogColor;
uniform vec3 uCameraPosition;

float FogKeep(vec3 world) {
    if (uFog.z < 0.5) return 1.0;
    float d = length(world - uCameraPosition);
    return clamp((uFog.y - d) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
}
)";

const char* const kVertexHeader = "#version 300 es\n";
const char* const kTexturedDefine = "#define TEXTURED 1\n";
const char* const kVertexColorsDefine = "#define VERTEX_COLORS 1\n";

// Texture coordinates and vertex colours are passed on only by the variants that use them:
// every varying costs interpolation on every pixel of a software rasteriser.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;

uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;

out vec3 vWorld;
out vec3 vNormal;
#ifdef TEXTURED
uniform vec4 uUvTransform;  // scale in xy, offset in zw
out vec2 vUv;
#endif
#ifdef VERTEX_COLORS
out vec4 vColor;
#endif

void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
#ifdef TEXTURED
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
#endif
#ifdef VERTEX_COLORS
    vColor = aColor;
#endif
    gl_Position = uViewProjection * world;
}
)";

// The lit vertex stage for skinned meshes: each vertex is moved by up to four bones' skinning
// matrices (mesh space to world space), blended by its weights; the fragment stage is Lit's.
const char* const kSkinnedVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in uvec4 aBones;
layout(location = 5) in vec4 aWeights;

uniform mat4 uBones[48];
uniform mat4 uViewProjection;

out vec3 vWorld;
out vec3 vNormal;
#ifdef TEXTURED
uniform vec4 uUvTransform;  // scale in xy, offset in zw
out vec2 vUv;
#endif
#ifdef VERTEX_COLORS
out vec4 vColor;
#endif

void main() {
    mat4 skin = uBones[aBones.x] * aWeights.x + uBones[aBones.y] * aWeights.y +
                uBones[aBones.z] * aWeights.z + uBones[aBones.w] * aWeights.w;
    vec4 world = skin * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    // Bones scale uniformly or nearly so: the skinning matrix serves for the normals too.
    vNormal = mat3(skin) * aNormal;
#ifdef TEXTURED
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
#endif
#ifdef VERTEX_COLORS
    vColor = aColor;
#endif
    gl_Position = uViewProjection * world;
}
)";

// With kWrap 0.25 a surface edge-on to the light (ndl 0) gets 0.25 / 1.25 = 0.2 diffuse, falling
// to 0 at ndl -0.25. The highlight needs ndl above 0, so it stays out of that band; its exponent
// grows from 8 towards 1024 as smoothness goes from 0 to 1. Emission is added before the fog, so
// glow fades with distance, and unlit surfaces still get both.
const char* const kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#ifdef VERTEX_COLORS
in vec4 vColor;
#endif

uniform vec4 uBaseColor;
uniform vec3 uEmission;
uniform int uUnlit;
uniform float uSmoothness;
uniform int uFogged;        // 0: the surface stays clear of the fog (far scenery)

uniform vec3 uToLight;      // unit vector towards the light
uniform vec3 uLightColor;   // colour x intensity; black without a light
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;

out vec4 fragColor;

// Light wraps a little past the terminator: soft, friendly shading without harsh black sides.
const float kWrap = 0.25;

void main() {
    // Without a texture or vertex colours their factor is white: leaving it out changes
    // nothing.
    vec4 base = uBaseColor;
#ifdef TEXTURED
    base *= texture(uTexture, vUv);
#endif
#ifdef VERTEX_COLORS
    base *= vColor;
#endif
    vec3 color = base.rgb;
    if (uUnlit == 0) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float ndl = dot(n, uToLight);
        float diffuse = clamp((ndl + kWrap) / (1.0 + kWrap), 0.0, 1.0);
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        color = base.rgb * (ambient + uLightColor * diffuse);
        if (uSmoothness > 0.0 && ndl > 0.0) {
            vec3 v = normalize(uCameraPosition - vWorld);
            vec3 h = normalize(uToLight + v);
            float power = exp2(3.0 + 7.0 * uSmoothness);
            color += uLightColor * pow(max(dot(n, h), 0.0), power) * (0.6 * uSmoothness);
        }
    }
    color += uEmission;
    if (uFogged != 0) color = mix(uFogColor, color, FogKeep(vWorld));
    fragColor = vec4(color, base.a);
}
)";

// Vertices arrive in world space: there is no model matrix, and aPosition serves directly for the
// fog distance. The uv and colour sit at the same locations as in the lit stage.
const char* const kSpriteVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;

uniform mat4 uViewProjection;

out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;

void main() {
    vWorld = aPosition;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Carries its own #version line, so kVertexHeader must not be put before it.
const char* const kPlainVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;

uniform mat4 uModelViewProjection;

void main() {
    gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
}
)";

// Has no version or precision line, so kFragmentHeader has to precede it; nothing from kFog is
// used.
const char* const kPlainFragment = R"(
uniform vec4 uColor;

out vec4 fragColor;

void main() {
    fragColor = uColor;
}
)";

// The uShape numbers must match SpriteShape; 2 has no branch and keeps the mask at 1. r is 0 at
// the quad's centre and 1 at the middle of an edge: at r 0.5 the soft mask gives 0.25 and the
// shadow 0.5625. The circle softens its rim over about a pixel through fwidth. Additive sprites
// fade by alpha because mixing in the fog colour would add that colour to the scene.
const char* const kSpriteFragment = R"(
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;

uniform sampler2D uTexture;
uniform int uShape;
uniform int uFogFadesAlpha;  // additive sprites and shadows fade out in fog

out vec4 fragColor;

void main() {
    float mask = 1.0;
    vec2 c = vUv * 2.0 - 1.0;
    float r = length(c);
    if (uShape == 0) {
        mask = clamp(1.0 - r, 0.0, 1.0);
        mask *= mask;
    } else if (uShape == 1) {
        mask = clamp((1.0 - r) / max(fwidth(r), 1e-4), 0.0, 1.0);
    } else if (uShape == 3) {
        float across = min(vUv.y, 1.0 - vUv.y);
        mask = smoothstep(0.0, 0.25, across);
    } else if (uShape == 4) {
        float k = clamp(1.0 - r * r, 0.0, 1.0);
        mask = k * k;
    }
    vec4 color = vColor * texture(uTexture, vUv);
    color.a *= mask;
    float keep = FogKeep(vWorld);
    if (uFogFadesAlpha == 1)
        color.a *= keep;
    else
        color.rgb = mix(uFogColor, color.rgb, keep);
    if (color.a <= 0.002) discard;
    fragColor = color;
}
)";

}  // namespace Engine::Shaders
