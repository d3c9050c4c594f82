#include "src/feedback/AudioManager.h"

#include "engine/core/Ref.h"
#include "src/data/DataManager.h"

namespace Brawnlane {

using namespace Engine;

namespace {
Ref<AudioManager>& CurrentInstance() {
    static Ref<AudioManager> instance;
    return instance;
}
}  // namespace

AudioManager* AudioManager::Instance() {
    return CurrentInstance().Get();
}

void AudioManager::Awake() {
    CurrentInstance() = this;
}

void AudioManager::Start() {
    UpdateAudioOpenState();
}

void AudioManager::OnDestroy() {
    if (CurrentInstance() == this) CurrentInstance().Reset();
}

void AudioManager::UpdateAudioOpenState() {
    const PlayerDataEntity* record = DataManager::GetPlayerData();
    _isAudioOpen = !record || record->IsAudio;
}

}  // namespace Brawnlane
