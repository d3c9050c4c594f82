// AudioManager: switches the game's sound effects on and off with the player's sound setting.
// For now it keeps the applied setting; the sound sources and their play operations come with
// the audio work.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Brawnlane {

class AudioManager : public Engine::Component {
public:
    /// The button click. Set in the scene.
    Engine::Ref<Engine::AudioSource> BtnAudio;

    /// The audio manager of the game scene; null before its creation and after its end.
    static AudioManager* Instance();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Applies the saved sound setting (on when there is no record yet).
    void UpdateAudioOpenState();
    /// Plays the button click while the sound is on.
    void PlayBtnAudio();
    /// The setting last applied.
    bool IsAudioOpen() const { return _isAudioOpen; }

    static void Reflect(Engine::TypeBuilder<AudioManager>& t);

private:
    bool _isAudioOpen = true;
};

}  // namespace Brawnlane
