// AudioDevice: the backend all audio sources play through. Until Open succeeds (the window
// backend opens it at start) the silent backend is used, so headless runs, tests and machines
// without a sound device run the same game without sound.
#pragma once

#include <string>

#include "engine/audio/AudioBackend.h"

namespace Engine {

class AudioDevice {
public:
    /// Opens the sound device through SDL_mixer. On failure the game stays silent: false,
    /// with the reason logged as a warning and put in `reason`.
    static bool Open(std::string* reason = nullptr);
    /// Closes the device; the silent backend takes over.
    static void Close();
    static AudioBackend& Get();
    static bool IsSilent();
};

}  // namespace Engine
