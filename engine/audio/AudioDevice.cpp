/*
 * Keeps the current backend in a function-local static that starts out silent, so Get has a
 * backend to return before Open and after Close. Open installs the mixer only once it has opened,
 * and gSilent changes along with the backend.
 */
#include "engine/audio/AudioDevice.h"

#include <memory>

#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {
std::unique_ptr<AudioBackend>& Current() {
    static std::unique_ptr<AudioBackend> backend = std::make_unique<SilentAudioBackend>();
    return backend;
}
bool gSilent = true;
}  // namespace

bool AudioDevice::Open(std::string* reason) {
    if (!gSilent) return true;
    std::string error;
    auto mixer = MixerAudioBackend::Open(error);
    if (!mixer) {
        Log::Warning("running without sound: {}", error);
        if (reason) *reason = error;
        return false;
    }
    // The assignment destroys the previous backend, so a reference kept from an earlier Get is no
    // longer valid.
    Current() = std::move(mixer);
    gSilent = false;
    return true;
}

void AudioDevice::Close() {
    if (gSilent) return;
    Current() = std::make_unique<SilentAudioBackend>();
    gSilent = true;
}

AudioBackend& AudioDevice::Get() {
    return *Current();
}

bool AudioDevice::IsSilent() {
    return gSilent;
}

}  // namespace Engine
