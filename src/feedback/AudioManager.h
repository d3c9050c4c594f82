// AudioManager: switches the game's sound effects on and off with the player's sound setting.
// For now it keeps the applied setting; the sound sources and their play operations come with
// the audio work.
#pragma once

#include "engine/core/Component.h"

namespace Brawnlane {

class AudioManager : public Engine::Component {
public:
    /// The audio manager of the game scene; null before its creation and after its end.
    static AudioManager* Instance();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Applies the saved sound setting (on when there is no record yet).
    void UpdateAudioOpenState();
    /// The setting last applied.
    bool IsAudioOpen() const { return _isAudioOpen; }
    /// The throw at the dash's start. For now counted, until the sounds exist.
    void PlayThrowAudio();
    int GetThrowAudioCount() const { return _throwAudioCount; }

private:
    bool _isAudioOpen = true;
    int _throwAudioCount = 0;
};

}  // namespace Brawnlane
