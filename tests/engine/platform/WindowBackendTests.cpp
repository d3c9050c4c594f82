// The window backend's hook into the Android bridge stand-in: vibration calls go to the
// gamepads while the window lives, and the hook goes with the window.
#include <gtest/gtest.h>

#include "engine/platform/AndroidBridge.h"
#include "engine/platform/AppBackend.h"

using namespace Engine;

TEST(WindowBackend, VibrationReachesTheWindowOnlyWhileItIsOpen) {
    AndroidBridge::Set(std::make_unique<DesktopAndroidBridge>());
    auto& bridge = dynamic_cast<DesktopAndroidBridge&>(AndroidBridge::Get());
    std::string error;
    auto backend = CreateWindowBackend(error);
    AppOptions options;
    options.WindowWidth = 100;
    options.WindowHeight = 100;
    ASSERT_TRUE(backend->Init(options, error)) << error;
    ASSERT_TRUE(bridge.OnCall);
    // No gamepad here: the call is recorded and rumbles nothing, without failing.
    EXPECT_NO_THROW(bridge.GetCurrentActivity()->Call("Vibrator", {20}));
    EXPECT_NO_THROW(bridge.GetCurrentActivity()->Call("Vibrator", {std::string("x")}));
    backend->Shutdown();
    EXPECT_FALSE(bridge.OnCall);
    backend.reset();
    EXPECT_NO_THROW(bridge.GetCurrentActivity()->Call("Vibrator", {300}));
    EXPECT_EQ(bridge.Calls.size(), 3u);
}
