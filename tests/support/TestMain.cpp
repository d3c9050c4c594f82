// Test entry: the offscreen video and dummy audio drivers unless the caller chose others (so a
// plain `ctest` never opens a window or a sound card), quiet console log (failures still print
// through gtest), fixed random seed.
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing::InitGoogleTest(&argc, argv);
    Engine::Log::SetConsole(std::getenv("BRAWNLANE_TEST_LOG") != nullptr);
    Engine::Random::InitState(12345);
    return RUN_ALL_TESTS();
}
