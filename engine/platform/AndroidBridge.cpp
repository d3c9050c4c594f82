/*
 * Holds the one bridge in use and implements the desktop activity. A call on that activity is
 * logged, added to the bridge's Calls and then passed to OnCall. The activity keeps a reference to
 * its bridge, so it must be destroyed first.
 */
#include "engine/platform/AndroidBridge.h"

#include "engine/core/Log.h"

namespace Engine {

namespace {

std::unique_ptr<AndroidBridge>& Current() {
    static std::unique_ptr<AndroidBridge> bridge = std::make_unique<DesktopAndroidBridge>();
    return bridge;
}

class DesktopActivity : public JavaObject {
public:
    explicit DesktopActivity(DesktopAndroidBridge& bridge) : _bridge(bridge) {
        ++_bridge.HandlesOpen;
    }
    ~DesktopActivity() override { --_bridge.HandlesOpen; }
    void Call(const std::string& method, const std::vector<BridgeValue>& args) override {
        std::string text;
        for (const auto& a : args) {
            if (!text.empty()) text += ", ";
            std::visit(
                [&](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    // Strings are quoted, and bool is handled apart because std::to_string would
                    // print it as 1 or 0: the arguments "a", true and 3 are logged as "a", true,
                    // 3.
                    if constexpr (std::is_same_v<V, std::string>)
                        text += "\"" + v + "\"";
                    else if constexpr (std::is_same_v<V, bool>)
                        text += v ? "true" : "false";
                    else
                        text += std::to_string(v);
                },
                a);
        }
        Log::Info("activity.{}({})", method, text);
        BridgeCall call{method, args};
        _bridge.Calls.push_back(call);
        // Runs after the call is recorded, so a call whose hook throws is still in Calls.
        if (_bridge.OnCall) _bridge.OnCall(call);
    }

private:
    DesktopAndroidBridge& _bridge;
};

}  // namespace

AndroidBridge& AndroidBridge::Get() {
    return *Current();
}
void AndroidBridge::Set(std::unique_ptr<AndroidBridge> bridge) {
    Current() = std::move(bridge);
}

std::unique_ptr<JavaObject> DesktopAndroidBridge::GetCurrentActivity() {
    return std::make_unique<DesktopActivity>(*this);
}

}  // namespace Engine
