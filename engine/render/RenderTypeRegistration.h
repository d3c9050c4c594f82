// Registers the render layer's components, records and asset loaders (meshes, textures,
// materials) with the type registry and the asset database.
#pragma once

namespace Engine {

void RegisterRenderTypes();

}  // namespace Engine
