// The GLSL ES 3.00 sources of the renderer's programs.
//   Lit:    meshes — base colour x texture x vertex colour, wrapped diffuse from the
//           directional light, hemispheric ambient, a highlight by smoothness, emission, fog.
//   Skinned: Lit's fragment stage after a vertex stage that blends up to four bone matrices.
//   Sprite: camera-facing and ground-lying quads (particles, trails, blob shadows) — vertex
//           colour x texture x a round or soft mask, fog; alpha or additive.
#pragma once

namespace Engine::Shaders {

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kSkinnedVertex;
/// Bones of the skinned vertex stage (the size of its uniform array uBones, which must match).
inline constexpr int kSkinnedMaxBones = 48;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;

/// Masks of the sprite program (uniform uShape).
enum SpriteShape : int { kSoft = 0, kCircle = 1, kSquare = 2, kRibbon = 3, kShadow = 4 };

}  // namespace Engine::Shaders
