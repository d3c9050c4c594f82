// The GLSL ES 3.00 sources of the UI program, shared by the canvas, the overlay labels and the
// 3D text labels. Shapes are drawn by a distance field evaluated per pixel (rounded box or
// ellipse, optionally only a border of it), so their edges stay crisp and anti-aliased at any
// scale or rotation; bitmaps (text) are sampled and tinted. A fill mask of up to two
// half-planes cuts either kind, anti-aliased the same way. 3D labels fade into the fog.
#pragma once

namespace Engine::UiShaders {

extern const char* const kVertex;
/// Compiled after Shaders::kFragmentHeader and Shaders::kFog.
extern const char* const kFragment;

/// Attribute locations (UiVertex fields).
enum Attribute : int {
    kPosition = 0,
    kLocal = 1,
    kHalf = 2,
    kUv = 3,
    kFillDist = 4,
    kColor = 5,
    kParams = 6,
};

}  // namespace Engine::UiShaders
