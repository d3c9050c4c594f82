// The GLSL ES 3.00 sources of the renderer's programs. Fragment stages are compiled as
// kFragmentHeader + kFog + their own text, so every program fogs the same way.
//   Lit:    meshes — base colour x texture x vertex colour, wrapped diffuse from the
//           directional light, hemispheric ambient, a highlight by smoothness, emission, fog.
//   Skinned: Lit's fragment stage after a vertex stage that blends up to four bone matrices.
//   Lit and Skinned come in variants with and without a texture and vertex colours.
//   Sprite: camera-facing and ground-lying quads (particles, trails, blob shadows) — vertex
//           colour x texture x a round or soft mask, fog; alpha or additive.
#pragma once

namespace Engine::Shaders {

/// The version and precision lines every fragment stage starts with.
extern const char* const kFragmentHeader;
/// The fog's uniforms (uFog = start, end, on; uFogColor; uCameraPosition) and
/// `float FogKeep(vec3 world)`: how much of a surface's own colour is left at a world point,
/// 1 before the fog's start, 0 from its end on, 1 everywhere with the fog off.
extern const char* const kFog;

/// The version line the lit and skinned vertex stages are compiled after (then their
/// variant's defines).
extern const char* const kVertexHeader;
/// Defines of the lit and skinned variants, put after the header lines of both stages: the
/// material's texture is sampled (else it is white), the mesh's vertex colours are applied
/// (else white).
extern const char* const kTexturedDefine;
extern const char* const kVertexColorsDefine;

extern const char* const kLitVertex;
/// Compiled after kFragmentHeader and kFog.
extern const char* const kLitFragment;
extern const char* const kSkinnedVertex;
/// Bones of the skinned vertex stage (the size of its uniform array uBones, which must match).
inline constexpr int kSkinnedMaxBones = 48;
extern const char* const kSpriteVertex;
/// Compiled after kFragmentHeader and kFog.
extern const char* const kSpriteFragment;
/// The bare frame's program (benchmarks): positions only, one flat colour.
extern const char* const kPlainVertex;
extern const char* const kPlainFragment;

/// Masks of the sprite program (uniform uShape).
enum SpriteShape : int { kSoft = 0, kCircle = 1, kSquare = 2, kRibbon = 3, kShadow = 4 };

}  // namespace Engine::Shaders
