/*
 * Turns the runner's touch on the barrier into vibration, sound, camera shake and the runner's own
 * crash handling. Each manager is optional, so the runner still crashes where none of them exists.
 */
#include "src/track/BarrierWallItem.h"

#include "engine/core/GameObject.h"
#include "src/core/GameTag.h"
#include "src/feedback/AudioManager.h"
#include "src/feedback/CameraManager.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerController.h"
#include "src/track/TrackItemCheck.h"
#include "src/track/TrackRunner.h"

namespace Brawnlane {

using namespace Engine;

namespace {

constexpr int kCrashVibrationMs = 300;
constexpr float kCrashShakeSeconds = 0.1f;
constexpr float kCrashShakeAmplitude = 0.1f;

}  // namespace

void BarrierWallItem::Awake() {
    // The base's set-up runs first, so the check below sees an item that is already set up.
    ItemBaseObj::Awake();
    LogTrackItemProblems(*this);
}

void BarrierWallItem::OnCollisionEnter(const Collision& collision) {
    if (!collision.GetGameObject().CompareTag(GameTag::Player)) return;
    PlayerController* runner = TrackRunner(collision.GetGameObject());
    // A runner already in Die gets no second crash, and its body sliding along the barrier repeats
    // neither sound nor shake.
    if (!runner || runner->GetPlayerState() == PlayerState::Die) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayCrashBarrierWallAudio();
    if (GameManager* game = GameManager::Existing()) game->Vibration(kCrashVibrationMs);
    if (CameraManager* camera = CameraManager::Instance())
        camera->ShakeFor(kCrashShakeSeconds, kCrashShakeAmplitude);
    runner->CrashBarrierWall();
}

}  // namespace Brawnlane
