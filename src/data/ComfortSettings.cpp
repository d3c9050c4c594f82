/*
 * Keeps two comfort switches as one value in memory and passes the window placement straight
 * between the caller and the preference store, each as a JSON object under its own key. Stored
 * text goes through a parser that returns either a complete value or nullopt with a reason, so a
 * half-read object never reaches the caller. The setters change memory first and then write both
 * switches together. Load therefore has to run before the first setter, or the default of the
 * untouched switch would replace its stored value.
 */
#include "src/data/ComfortSettings.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"

namespace Brawnlane {

using namespace Engine;
using Json = nlohmann::json;

namespace {

/// Reads the boolean `name` of `object` into `out`; absent keeps the default. False (with the
/// reason) for another type.
bool ReadBool(const Json& object, const char* name, bool& out, std::string& error) {
    const auto it = object.find(name);
    if (it == object.end()) return true;
    if (!it->is_boolean()) {
        error = std::string("\"") + name + "\" is not true or false";
        return false;
    }
    out = it->get<bool>();
    return true;
}

// Unlike ReadBool, this treats an absent member as an error, and a number written with a fraction,
// such as 1280.0, is refused too.
bool ReadInt(const Json& object, const char* name, int& out, std::string& error) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_number_integer()) {
        error = std::string("\"") + name + "\" is missing or not a whole number";
        return false;
    }
    // The range is tested on the wide value, so 3000000000 is refused here instead of being
    // changed by the cast to int.
    const auto v = it->get<long long>();
    if (v < -100000 || v > 100000) {
        error = std::string("\"") + name + "\" is out of range";
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

}  // namespace

// Built on the first call, so it is ready whichever code asks first.
ComfortSettings::Values& ComfortSettings::Current() {
    static Values values;
    return values;
}

std::string ComfortSettings::ToJson(const Values& v) {
    return Json{{"ReducedMotion", v.ReducedMotion}, {"BatteryMode", v.BatteryMode}}.dump();
}

std::optional<ComfortSettings::Values> ComfortSettings::FromJson(std::string_view text,
                                                                 std::string& error) {
    // With the last argument false, malformed text gives a discarded value instead of an
    // exception.
    const Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    // Starts from the defaults: {"BatteryMode":true} gives battery mode on and reduced motion off,
    // while a wrong type in either member rejects the whole text.
    Values v;
    if (!ReadBool(j, "ReducedMotion", v.ReducedMotion, error) ||
        !ReadBool(j, "BatteryMode", v.BatteryMode, error))
        return std::nullopt;
    return v;
}

void ComfortSettings::Load() {
    // Reset first, so that each early exit below leaves both switches off.
    Current() = {};
    const StoreRead read = PlayerPrefs::Read(kStoreKey);
    if (read.Result == StoreRead::Outcome::Failed) {
        Log::Warning("comfort settings: cannot read the store ({}); both off", read.Error);
        return;
    }
    // An absent key is the normal state before any change, so it is not logged.
    if (read.Result != StoreRead::Outcome::Found) return;
    std::string error;
    if (auto v = FromJson(read.Value, error))
        Current() = *v;
    else
        Log::Warning("comfort settings ({}): {}; both off until changed", kStoreKey, error);
}

bool ComfortSettings::Store() {
    const StoreWrite w = PlayerPrefs::Write(kStoreKey, ToJson(Current()));
    if (!w) Log::Warning("comfort settings not saved: {}", w.Error);
    return w.Ok;
}

bool ComfortSettings::SetReducedMotion(bool on) {
    Current().ReducedMotion = on;
    return Store();
}

bool ComfortSettings::SetBatteryMode(bool on) {
    Current().BatteryMode = on;
    return Store();
}

std::string ComfortSettings::WindowToJson(const WindowPlacement& p) {
    return Json{{"X", p.X},
                {"Y", p.Y},
                {"Width", p.Width},
                {"Height", p.Height},
                {"Fullscreen", p.Fullscreen}}
        .dump();
}

std::optional<WindowPlacement> ComfortSettings::WindowFromJson(std::string_view text,
                                                               std::string& error) {
    const Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    WindowPlacement p;
    if (!ReadInt(j, "X", p.X, error) || !ReadInt(j, "Y", p.Y, error) ||
        !ReadInt(j, "Width", p.Width, error) || !ReadInt(j, "Height", p.Height, error) ||
        !ReadBool(j, "Fullscreen", p.Fullscreen, error))
        return std::nullopt;
    // Only the size has a lower bound of 1; X and Y may be negative, as on a monitor left of the
    // main one.
    if (p.Width < 1 || p.Height < 1) {
        error = "the size is not positive";
        return std::nullopt;
    }
    return p;
}

std::optional<WindowPlacement> ComfortSettings::LoadWindow() {
    const StoreRead read = PlayerPrefs::Read(kWindowKey);
    // An absent key and a failed read both end here without a message; only text that was read but
    // not understood is logged below.
    if (read.Result != StoreRead::Outcome::Found) return std::nullopt;
    std::string error;
    auto p = WindowFromJson(read.Value, error);
    if (!p) Log::Warning("window placement ({}): {}; the default window", kWindowKey, error);
    return p;
}

bool ComfortSettings::SaveWindow(const WindowPlacement& placement) {
    const StoreWrite w = PlayerPrefs::Write(kWindowKey, WindowToJson(placement));
    if (!w) Log::Warning("window placement not saved: {}", w.Error);
    return w.Ok;
}

}  // namespace Brawnlane
