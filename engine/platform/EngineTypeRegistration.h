// Registers every engine component, record and asset loader with the type registry and the
// asset database. Each layer adds its own registration call here.
#pragma once

namespace Engine {

void RegisterEngineTypes();

}  // namespace Engine
