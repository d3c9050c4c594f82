// AudioSource: plays its clip through the audio device. Play starts the clip from the
// beginning, restarting it when it is already playing; a disabled (or inactive) source stays
// silent when started, and disabling a source stops its sound.
//
//     { "type": "AudioSource", "Clip": "Audio/PickupDisc", "Volume": 0.8 }
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace Engine {

class AudioSource : public Component {
public:
    AudioClipRef Clip;
    /// 0..1; changes apply to a playing sound too.
    float Volume = 1;
    bool Loop = false;
    /// Play when enabled. Off by default: game sounds start on events.
    bool PlayOnAwake = false;

    void Play();
    void Stop();
    bool IsPlaying() const;
    /// Seconds into the clip while playing, else 0.
    float GetTime() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;
    static void Reflect(TypeBuilder<AudioSource>& t);

private:
    VoiceHandle _voice;
    float _appliedVolume = -1;
};

}  // namespace Engine
