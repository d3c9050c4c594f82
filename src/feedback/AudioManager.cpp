#include "src/feedback/AudioManager.h"

#include "src/core/SceneInstance.h"

#include "engine/core/Ref.h"
#include "src/data/DataManager.h"

namespace Brawnlane {

using namespace Engine;

void AudioManager::Reflect(TypeBuilder<AudioManager>& t) {
    t.Field("BtnAudio", &AudioManager::BtnAudio);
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

void AudioManager::UpdateAudioOpenState() {
    const PlayerDataEntity* record = DataManager::GetPlayerData();
    _isAudioOpen = !record || record->IsAudio;
}

}  // namespace Brawnlane

namespace Brawnlane {

void AudioManager::PlayBtnAudio() {
    if (!_isAudioOpen) return;
    if (Engine::AudioSource* source = BtnAudio.Get()) source->Play();
}

}  // namespace Brawnlane
