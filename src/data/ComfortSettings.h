// ComfortSettings: the player's comfort choices, kept apart from the player record under a key
// of their own ("Brawnlane_Comfort", a small JSON object) so that the record's stored format
// does not change: reduced motion (no camera shake, no screen flashes, punches and bounces at a
// quarter) and the battery saver (30 frames a second; the physics keep their fixed step). Both
// are off until the player turns them on. The window's placement is remembered under
// "Brawnlane_Window" the same way.
//
// A stored value that cannot be read is reported once and the defaults are used; the stored
// text stays as it is until the player changes a setting.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/AppBackend.h"

namespace Brawnlane {

class ComfortSettings {
public:
    static constexpr const char* kStoreKey = "Brawnlane_Comfort";
    static constexpr const char* kWindowKey = "Brawnlane_Window";
    /// Frames a second in battery mode.
    static constexpr int kBatteryFrameRate = 30;
    /// Strength of punches and bounces with reduced motion.
    static constexpr float kReducedMotionScale = 0.25f;

    struct Values {
        bool ReducedMotion = false;
        bool BatteryMode = false;
        bool operator==(const Values&) const = default;
    };

    /// Reads the settings from the store (defaults when absent or unreadable).
    static void Load();
    static const Values& Get() { return Current(); }
    static bool IsReducedMotion() { return Current().ReducedMotion; }
    static bool IsBatteryMode() { return Current().BatteryMode; }
    /// Changes a setting and stores both at once; false (with the reason logged) when the
    /// store failed: the change still holds for this run.
    static bool SetReducedMotion(bool on);
    static bool SetBatteryMode(bool on);
    /// 1, or kReducedMotionScale with reduced motion: the factor for punches and bounces.
    static float MotionScale() { return IsReducedMotion() ? kReducedMotionScale : 1.0f; }

    /// The JSON text of `values` and back; nullopt with a reason for text that is not.
    static std::string ToJson(const Values& values);
    static std::optional<Values> FromJson(std::string_view text, std::string& error);

    /// The remembered window placement, if any (and readable).
    static std::optional<Engine::WindowPlacement> LoadWindow();
    static bool SaveWindow(const Engine::WindowPlacement& placement);
    static std::string WindowToJson(const Engine::WindowPlacement& placement);
    static std::optional<Engine::WindowPlacement> WindowFromJson(std::string_view text,
                                                                 std::string& error);

    /// Back to the defaults without touching the store (tests, a new scene).
    static void Reset() { Current() = {}; }

private:
    static Values& Current();
    static bool Store();
};

}  // namespace Brawnlane
