/*
 * Plays the game's sound effects through one audio source per effect and applies the player's
 * sound setting to them. Awake registers the object as the scene's instance, which callers reach
 * through Instance, and OnDestroy withdraws it. Start applies the saved setting by enabling or
 * disabling the sources. The play methods don't consult that setting themselves.
 */
#include "src/feedback/AudioManager.h"

#include "engine/core/GameObject.h"
#include "src/core/SceneInstance.h"
#include "src/data/DataManager.h"

namespace Brawnlane {

using namespace Engine;

void AudioManager::Reflect(TypeBuilder<AudioManager>& t) {
    t.Field("BtnAudio", &AudioManager::BtnAudio)
        .Field("CrashBarrierWallAudio", &AudioManager::CrashBarrierWallAudio)
        .Field("PickupDiamondAudio", &AudioManager::PickupDiamondAudio)
        .Field("PickupDiscAudio", &AudioManager::PickupDiscAudio)
        .Field("ThrowAudio", &AudioManager::ThrowAudio)
        .Field("MagnetFloorAudio", &AudioManager::MagnetFloorAudio)
        .Field("AttackAudio", &AudioManager::AttackAudio)
        .Field("BrickWallAudio", &AudioManager::BrickWallAudio)
        .Field("WinAudio", &AudioManager::WinAudio)
        .Field("FailAudio", &AudioManager::FailAudio)
        .Field("CoinAudio", &AudioManager::CoinAudio)
        .Field("UnlockAudio", &AudioManager::UnlockAudio);
}

AudioManager* AudioManager::Instance() {
    return SceneInstance<AudioManager>::Get();
}

void AudioManager::Awake() {
    SceneInstance<AudioManager>::Set(this);
}

void AudioManager::Start() {
    UpdateAudioOpenState();
}

void AudioManager::OnDestroy() {
    SceneInstance<AudioManager>::Clear(this);
}

// Reads the setting anew on each call, so it has to run again after `IsAudio` changes. Without a
// player record the sound counts as on. Only sources on this object or below it are reached.
void AudioManager::UpdateAudioOpenState() {
    const PlayerDataEntity* record = DataManager::GetPlayerData();
    _isAudioOpen = !record || record->IsAudio;
    // Disabling a source stops what it plays; enabling one starts nothing.
    for (AudioSource* source : GetComponentsInChildren<AudioSource>())
        source->SetEnabled(_isAudioOpen);
}

// A source that is not assigned appears as null next to its name. The array size is part of the
// type, so adding a source means changing it here and in the declaration.
std::array<std::pair<const char*, AudioSource*>, 8> AudioManager::GetSources() const {
    return {{{"BtnAudio", BtnAudio.Get()},
             {"CrashBarrierWallAudio", CrashBarrierWallAudio.Get()},
             {"PickupDiamondAudio", PickupDiamondAudio.Get()},
             {"PickupDiscAudio", PickupDiscAudio.Get()},
             {"ThrowAudio", ThrowAudio.Get()},
             {"MagnetFloorAudio", MagnetFloorAudio.Get()},
             {"AttackAudio", AttackAudio.Get()},
             {"BrickWallAudio", BrickWallAudio.Get()}}};
}

std::array<std::pair<const char*, AudioSource*>, 4> AudioManager::GetResultSources() const {
    return {{{"WinAudio", WinAudio.Get()},
             {"FailAudio", FailAudio.Get()},
             {"CoinAudio", CoinAudio.Get()},
             {"UnlockAudio", UnlockAudio.Get()}}};
}

// An unassigned source is skipped silently. There is no IsPlaying test, so each call reaches Play
// even while the effect is still sounding.
void AudioManager::Restart(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.Get()) s->Play();
}

void AudioManager::PlayBtnAudio() {
    Restart(BtnAudio);
}

void AudioManager::PlayCrashBarrierWallAudio() {
    Restart(CrashBarrierWallAudio);
}

void AudioManager::PickupDiamondAudioAudio() {
    Restart(PickupDiamondAudio);
}

void AudioManager::PlayPickupDiscAudio() {
    Restart(PickupDiscAudio);
}

void AudioManager::PlayMagnetFloorAudio() {
    Restart(MagnetFloorAudio);
}

void AudioManager::PlayAttackAudio() {
    Restart(AttackAudio);
}

void AudioManager::PlayBrickWallAudio() {
    Restart(BrickWallAudio);
}

void AudioManager::PlayWinAudio() {
    Restart(WinAudio);
}

void AudioManager::PlayFailAudio() {
    Restart(FailAudio);
}

void AudioManager::PlayCoinAudio() {
    Restart(CoinAudio);
}

void AudioManager::PlayUnlockAudio() {
    Restart(UnlockAudio);
}

// Unlike the other effects, a throw sound that is still playing is left to finish, so throws in
// quick succession do not call Play again until it ends.
void AudioManager::PlayThrowAudio() {
    AudioSource* s = ThrowAudio.Get();
    if (s && !s->IsPlaying()) s->Play();
}

}  // namespace Brawnlane
