// Registers the animation layer's components and asset loaders, and the asset check that
// reports behaviour names nobody registered.
#pragma once

namespace Engine {

void RegisterAnimationTypes();

}  // namespace Engine
