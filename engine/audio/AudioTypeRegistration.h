// Registers the audio layer's components, records and the clip asset loader.
#pragma once

namespace Engine {

void RegisterAudioTypes();

}  // namespace Engine
