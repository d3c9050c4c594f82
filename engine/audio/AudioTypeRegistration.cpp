/*
 * One call makes clips loadable, including the synth records RegisterLoader adds, and registers
 * AudioSource by name.
 */
#include "engine/audio/AudioTypeRegistration.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace Engine {

void RegisterAudioTypes() {
    AudioClip::RegisterLoader();
    TypeRegistry::Get().RegisterComponent<AudioSource>("AudioSource");
}

}  // namespace Engine
