#include "src/track/DashStartArea.h"

#include "engine/physics/Collider.h"
#include "src/feedback/CameraManager.h"
#include "src/game/GameManager.h"
#include "src/game/LevelController.h"
#include "src/player/PlayerController.h"
#include "src/track/AreaRunner.h"
#include "src/ui/UITipsManager.h"

namespace Brawnlane {

void DashStartArea::OnTriggerEnter(Engine::Collider& other) {
    PlayerController* runner = AreaRunner::Live(other.GetGameObject());
    if (!runner) return;
    runner->UpdatePlayerState(PlayerState::Dash);
    // A refused dash (the game not playing, a runner dying in the same step) changes nothing
    // else: no wind, counters or guides for a run that is not dashing.
    if (runner->GetPlayerState() != PlayerState::Dash) return;
    if (Engine::ParticleSystem* wind = WindParticle.Get()) wind->Play();
    const GameManager* gm = GameManager::Existing();
    const LevelController* level = gm ? gm->CurLevelCtrl.Get() : nullptr;
    const bool firstLevel = level && level->LevelId == 1;
    UITipsManager* tips = UITipsManager::Instance();
    if (IsFinishArea) {
        if (tips && firstLevel) tips->ShowGuide(UITipsManager::GuideType::FinishDash);
        if (tips) tips->InitBonus();
        return;
    }
    if (CameraManager* camera = CameraManager::Instance())
        camera->ChangeCameraBGState(CameraBGState::Attack);
    if (tips && firstLevel) tips->ShowGuide(UITipsManager::GuideType::Dash);
    if (tips) tips->InitCombo();
}

}  // namespace Brawnlane
