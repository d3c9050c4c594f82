#include "src/GameTypes.h"

namespace Brawnlane {

void RegisterGameTypes() {}

}  // namespace Brawnlane
