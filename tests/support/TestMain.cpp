// Test entry: quiet console log (failures still print through gtest), fixed random seed.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    Engine::Log::SetConsole(std::getenv("BRAWNLANE_TEST_LOG") != nullptr);
    Engine::Random::InitState(12345);
    return RUN_ALL_TESTS();
}
