/*
 * Acts only on objects that AreaRunner::Live accepts, and only while a CameraManager exists;
 * leaving the volume does not switch the background back.
 */
#include "src/track/FinishDiamondArea.h"

#include "engine/physics/Collider.h"
#include "src/feedback/CameraManager.h"
#include "src/track/AreaRunner.h"

namespace Brawnlane {

void FinishDiamondArea::OnTriggerEnter(Engine::Collider& other) {
    if (!AreaRunner::Live(other.GetGameObject())) return;
    if (CameraManager* camera = CameraManager::Instance())
        camera->ChangeCameraBGState(CameraBGState::Diamond);
}

}  // namespace Brawnlane
