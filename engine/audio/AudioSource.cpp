/*
 * Ties one voice on the current audio device to a component's life cycle. Play keeps the handle
 * that the other methods pass back to the device, and LateUpdate forwards volume changes.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioDevice.h"

namespace Engine {

void AudioSource::Play() {
    if (!Clip || !IsActiveAndEnabled()) return;
    _appliedVolume = std::clamp(Volume, 0.0f, 1.0f);
    // The old handle goes along so that the backend can replace that voice instead of layering a
    // second one over it.
    _voice = AudioDevice::Get().Play(Clip, _appliedVolume, Loop, _voice);
}

void AudioSource::Stop() {
    if (_voice) AudioDevice::Get().Stop(_voice);
    _voice = {};
}

bool AudioSource::IsPlaying() const {
    return _voice && AudioDevice::Get().IsPlaying(_voice);
}

float AudioSource::GetTime() const {
    return _voice ? AudioDevice::Get().GetPosition(_voice) : 0.0f;
}

void AudioSource::OnEnable() {
    if (PlayOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

void AudioSource::LateUpdate() {
    const float v = std::clamp(Volume, 0.0f, 1.0f);
    // Clamped values are compared, so moving Volume from 1.5 to 2 sends nothing.
    if (_voice && v != _appliedVolume) {
        AudioDevice::Get().SetVolume(_voice, v);
        _appliedVolume = v;
    }
}

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
    t.Field("Clip", &AudioSource::Clip)
        .Field("Volume", &AudioSource::Volume)
        .Field("Loop", &AudioSource::Loop)
        .Field("PlayOnAwake", &AudioSource::PlayOnAwake);
}

}  // namespace Engine
