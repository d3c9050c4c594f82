// The bridge to the Android application around the game: the game gets the current activity
// and calls one of its methods by name. On the desktop the activity is a stand-in that logs and
// records every call (tests read the record) and may rumble a gamepad for "Vibrator".
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace Engine {

using BridgeValue = std::variant<bool, int, long long, float, double, std::string>;

/// A handle to a Java object; the handle is released when this is destroyed.
class JavaObject {
public:
    virtual ~JavaObject() = default;
    /// Calls a void method by name; a failure is thrown to the caller.
    virtual void Call(const std::string& method, const std::vector<BridgeValue>& args) = 0;
};

struct BridgeCall {
    std::string Method;
    std::vector<BridgeValue> Args;
};

class AndroidBridge {
public:
    virtual ~AndroidBridge() = default;
    /// The application's current activity (the player class's static current activity).
    virtual std::unique_ptr<JavaObject> GetCurrentActivity() = 0;

    /// The bridge in use (the desktop stand-in unless another is installed).
    static AndroidBridge& Get();
    static void Set(std::unique_ptr<AndroidBridge> bridge);
};

/// The desktop stand-in: records calls and handle releases.
class DesktopAndroidBridge : public AndroidBridge {
public:
    std::unique_ptr<JavaObject> GetCurrentActivity() override;

    std::vector<BridgeCall> Calls;
    int HandlesOpen = 0;
    /// Called for each method call (the window backend rumbles a gamepad for "Vibrator");
    /// throwing makes the call fail.
    std::function<void(const BridgeCall&)> OnCall;
};

}  // namespace Engine
