// CommTools: small stateless helpers shared across the game: random picks without repetition,
// destroying or re-layering the objects under a transform, calls into the Android activity
// around the game, and the choice of a text by the system language.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/AndroidBridge.h"

namespace Brawnlane {

class CommTools {
public:
    /// `count2` distinct numbers from 0..count1-1 in the order drawn (fewer when count1 is
    /// smaller). A negative `count2` throws std::out_of_range.
    static std::vector<int> RandomCountNumber(int count1, int count2);
    /// Draws min(count, size) elements of `ary` without repetition, removing each one drawn
    /// from `ary`. A negative `count` throws std::out_of_range.
    static std::vector<int> RandomCountNumber(std::vector<int>& ary, int count);

    /// Destroys every active object below `trans` (not `trans` itself): at once with
    /// `isImmediate`, otherwise at the end of the frame.
    static void RemoveChild(Engine::Transform* trans, bool isImmediate);
    /// Sets the layer of every active object below `trans`, and of `trans` itself with
    /// `isChangeSelf`; inactive objects keep theirs.
    static void ChangeLayer(Engine::Transform* trans, int layer, bool isChangeSelf);

    /// Calls a void method of the Android application's current activity by name. The bridge
    /// handle is released also when the call fails; the failure reaches the caller.
    static void ExecuteJavaFunc(const std::string& funcName,
                                const std::vector<Engine::BridgeValue>& args = {});

    /// `chinese` on a Simplified Chinese system, `english` on every other one, with "{0}",
    /// "{1}", … replaced by the arguments: GetLanguage("关卡 {0}", "LEVEL {0}", 7).
    template <typename... Args>
    static std::string GetLanguage(std::string_view chinese, std::string_view english,
                                   const Args&... strs) {
        const std::array<std::string, sizeof...(Args)> texts{fmt::format("{}", strs)...};
        return Format(IsSimplifiedChinese() ? chinese : english, texts);
    }

    /// Replaces "{0}", "{1}", … with the arguments and "{{", "}}" with single braces; with no
    /// arguments the text comes back unchanged. A placeholder without an argument is logged and
    /// left as written.
    static std::string Format(std::string_view text, std::span<const std::string> args);
    static bool IsSimplifiedChinese();
};

}  // namespace Brawnlane
