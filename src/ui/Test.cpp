/*
 * Logs the input system's drag delta on each update, zero movement included.
 */
#include "src/ui/Test.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace Brawnlane {

void Test::Update() {
    const Engine::Vector2 move = Engine::Input::GetDragDelta();
    Engine::Log::Info("touch movement: ({}, {})", move.x, move.y);
}

}  // namespace Brawnlane
