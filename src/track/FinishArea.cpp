/*
 * Announces the win when a live runner reaches the trigger, handing listeners the position to end
 * at: the finish point's, or the area's own when that reference is empty.
 */
#include "src/track/FinishArea.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "src/core/CommEnum.h"
#include "src/core/EventUtil.h"
#include "src/feedback/CameraManager.h"
#include "src/player/PlayerController.h"
#include "src/track/AreaRunner.h"

namespace Brawnlane {

void FinishArea::OnTriggerEnter(Engine::Collider& other) {
    if (!AreaRunner::Live(other.GetGameObject())) return;
    const Engine::Transform* point = FinishPointTrans.Get();
    if (!point) {
        // The asset check reports this; a player still gets the win, ending at the line.
        if (!_warned)
            Engine::Log::Error(
                "{}: 终点区域没有终点 (FinishPointTrans); the runner stops at the line",
                GetGameObject().GetPath());
        // Keeps the error to one per area; the win below does not depend on it.
        _warned = true;
    }
    if (CameraManager* camera = CameraManager::Instance())
        camera->ChangeCameraBGState(CameraBGState::Normal);
    // Sent last, so the background change is already requested when listeners start on the win.
    EventUtil::SendMessage(EventEnum::GameWin,
                           point ? point->GetPosition() : GetTransform().GetPosition());
}

}  // namespace Brawnlane
