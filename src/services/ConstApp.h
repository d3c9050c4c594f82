// ConstApp: the identifiers the ad and analytics services are configured with. They are
// settings of the build, read at start-up from Config/ServiceSettings.json, never written in
// code; the same file tells the desktop ad stand-in how to behave. AdAppKey is a secret: it
// goes to the ad service and nowhere else (no log, no analytics).
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/platform/LocalAdService.h"

namespace Brawnlane {

class ConstApp {
public:
    /// Analytics app id: 32 uppercase hexadecimal characters.
    static inline std::string StatAppId;
    /// Distribution channel: a short store name, letters only (1 to 16).
    static inline std::string StatChannelId;
    /// Ad app id: a lowercase letter and 13 lowercase hexadecimal digits.
    static inline std::string AdAppId;
    /// Ad app key: 32 lowercase hexadecimal characters.
    static inline std::string AdAppKey;
    /// Rewarded-video placement: a lowercase letter and 13 lowercase hexadecimal digits.
    static inline std::string AdPlacementRewardVideo;
    /// How the desktop ad stand-in behaves ("LocalAdService" in the file).
    static inline Engine::LocalAdSettings LocalAds;

    /// The settings asset's path.
    static constexpr const char* kSettingsPath = "Config/ServiceSettings";

    /// Reads the settings asset. False with "<file>: <field>: <reason>"; nothing is changed then.
    static bool Load(std::string& error);
    /// The same from parsed JSON (`file` names it in errors).
    static bool FromJson(const nlohmann::json& json, const std::string& file, std::string& error);
};

}  // namespace Brawnlane
