#include "src/feedback/AudioManager.h"

#include "src/core/SceneInstance.h"

#include "engine/core/Ref.h"
#include "src/data/DataManager.h"

namespace Brawnlane {

using namespace Engine;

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

void AudioManager::PlayThrowAudio() {
    ++_throwAudioCount;
}

void AudioManager::UpdateAudioOpenState() {
    const PlayerDataEntity* record = DataManager::GetPlayerData();
    _isAudioOpen = !record || record->IsAudio;
}

}  // namespace Brawnlane
