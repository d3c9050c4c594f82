// Registers the physics components with the type registry, so templates can name them.
#pragma once

namespace Engine {

void RegisterPhysicsTypes();

}  // namespace Engine
