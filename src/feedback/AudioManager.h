// AudioManager: owns one audio source per sound effect (on its object or its children) and
// switches all of them on or off with the player's sound setting. A disabled source stops and
// stays silent when started, so callers play sounds without asking for the setting.
#pragma once

#include <array>
#include <utility>

#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Brawnlane {

class AudioManager : public Engine::Component {
public:
    /// A UI button press.
    Engine::Ref<Engine::AudioSource> BtnAudio;
    /// The runner crashing into a barrier wall or failing at a brick wall.
    Engine::Ref<Engine::AudioSource> CrashBarrierWallAudio;
    Engine::Ref<Engine::AudioSource> PickupDiamondAudio;
    Engine::Ref<Engine::AudioSource> PickupDiscAudio;
    /// The barbell throw at the start of the dash.
    Engine::Ref<Engine::AudioSource> ThrowAudio;
    /// A magnet floor pulling discs off; restarted on every physics step on the floor.
    Engine::Ref<Engine::AudioSource> MagnetFloorAudio;
    /// The runner hitting a person of the crowd.
    Engine::Ref<Engine::AudioSource> AttackAudio;
    /// A brick wall breaking.
    Engine::Ref<Engine::AudioSource> BrickWallAudio;
    /// The result screens: the win panel opening, the fail panel opening, the multiplied award
    /// landing, a disc skin won.
    Engine::Ref<Engine::AudioSource> WinAudio;
    Engine::Ref<Engine::AudioSource> FailAudio;
    Engine::Ref<Engine::AudioSource> CoinAudio;
    Engine::Ref<Engine::AudioSource> UnlockAudio;

    /// The audio manager of the game scene; null before its creation and after its end.
    static AudioManager* Instance();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Enables every source on this object and its active children when the saved sound
    /// setting is on (or there is no record yet), disables them otherwise.
    void UpdateAudioOpenState();
    /// The setting last applied.
    bool IsAudioOpen() const { return _isAudioOpen; }

    // Each play starts its sound from the beginning, restarting it when it plays.
    void PlayBtnAudio();
    void PlayCrashBarrierWallAudio();
    void PickupDiamondAudioAudio();
    void PlayPickupDiscAudio();
    void PlayMagnetFloorAudio();
    void PlayAttackAudio();
    void PlayBrickWallAudio();
    /// Starts the throw sound only when it is not already playing.
    void PlayThrowAudio();
    void PlayWinAudio();
    void PlayFailAudio();
    void PlayCoinAudio();
    void PlayUnlockAudio();

    /// The eight sound effects of the run with their field names, in declaration order (the
    /// result screens' sounds are longer and are not among them).
    std::array<std::pair<const char*, Engine::AudioSource*>, 8> GetSources() const;
    /// The four sounds of the result screens with their field names.
    std::array<std::pair<const char*, Engine::AudioSource*>, 4> GetResultSources() const;

    static void Reflect(Engine::TypeBuilder<AudioManager>& t);

private:
    static void Restart(const Engine::Ref<Engine::AudioSource>& source);
    bool _isAudioOpen = true;
};

}  // namespace Brawnlane
