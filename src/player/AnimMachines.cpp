// The runner's animation-state behaviours.
#include "src/feedback/AudioManager.h"
#include "src/game/GameManager.h"
#include "src/player/BackNormalMachine.h"
#include "src/player/BackRunAnimMachine.h"
#include "src/player/PlayerController.h"
#include "src/player/ThrowUpAnimMachine.h"

namespace Brawnlane {

using namespace Engine;

namespace {
// Null without a game manager or while its controller reference is empty; both callers then skip
// the update.
PlayerController* Runner() {
    GameManager* gm = GameManager::Existing();
    return gm ? gm->PlayerCtrl.Get() : nullptr;
}
}  // namespace

void BackNormalMachine::OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& state) {
    // No flag marks this as done, so the request repeats on each update past 0.95.
    if (state.NormalizedTime <= 0.95) return;
    if (PlayerController* runner = Runner()) runner->UpdatePlayerState(PlayerState::Normal);
}

void BackRunAnimMachine::OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& state) {
    if (state.NormalizedTime < 0.95) return;
    if (PlayerController* runner = Runner()) runner->AnimBackRun();
}

void ThrowUpAnimMachine::OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {
    _isPlay = false;
}

void ThrowUpAnimMachine::OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& state) {
    // The flag makes the sound play once per entry: with updates at 0.38, 0.42 and 0.45 it plays
    // at 0.42 only.
    if (_isPlay || state.NormalizedTime < 0.4) return;
    // Set even without an audio manager, so a missed sound is not tried again.
    _isPlay = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayThrowAudio();
}

}  // namespace Brawnlane
