/*
 * Turns the service settings file into the static fields of ConstApp. Load reads the text and
 * parses it, then hands the result to FromJson, which checks the five required identifiers against
 * a table of forms and after them the optional LocalAdService block. All values are gathered in
 * locals and copied to the static fields in one go at the end, so a failure at any check leaves
 * the earlier settings in force. The first failed check ends the work and its message names the
 * file and the field.
 */
#include "src/services/ConstApp.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"

namespace Brawnlane {

namespace {

// An empty string passes too, since it has no character outside the set; the callers therefore
// test the length as well.
bool AllOf(const std::string& s, const char* set) {
    return s.find_first_not_of(set) == std::string::npos;
}
constexpr const char* kLowerHex = "0123456789abcdef";
constexpr const char* kUpperHex = "0123456789ABCDEF";

// The length is tested first, so s[0] and substr(1) are reached only with 14 characters: one
// letter and 13 digits.
bool LetterAndHex(const std::string& s) {
    return s.size() == 14 && s[0] >= 'a' && s[0] <= 'z' && AllOf(s.substr(1), kLowerHex);
}

// One row of the table in FromJson: the JSON field, the local it fills, its check, and the wording
// of the expected form for the error message.
struct IdField {
    const char* Name;
    std::string* Target;
    bool (*Valid)(const std::string&);
    const char* Form;
};

}  // namespace

bool ConstApp::Load(std::string& error) {
    std::string text;
    const std::string file = std::string(kSettingsPath) + ".json";
    if (!Engine::AssetDatabase::ReadText(kSettingsPath, ".json", text, error)) {
        error = file + ": " + error;
        return false;
    }
    // With exceptions turned off, malformed text comes back as a discarded value and is reported
    // through `error` like the other failures.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        error = file + ": not valid JSON";
        return false;
    }
    return FromJson(json, file, error);
}

bool ConstApp::FromJson(const nlohmann::json& json, const std::string& file, std::string& error) {
    // Returns false so that a check can set the message and leave in one statement.
    auto fail = [&](const std::string& field, const std::string& reason) {
        error = file + ": " + field + ": " + reason;
        return false;
    };
    if (!json.is_object()) return fail("(root)", "expected an object");
    std::string statAppId, channel, adAppId, adAppKey, placement;
    const IdField ids[] = {
        {"StatAppId", &statAppId,
         [](const std::string& s) { return s.size() == 32 && AllOf(s, kUpperHex); },
         "32 uppercase hexadecimal characters"},
        {"StatChannelId", &channel,
         [](const std::string& s) {
             return !s.empty() && s.size() <= 16 &&
                    std::all_of(s.begin(), s.end(),
                                [](unsigned char c) { return std::isalpha(c) != 0; });
         },
         "a short store name of letters only (1 to 16)"},
        {"AdAppId", &adAppId, LetterAndHex,
         "a lowercase letter followed by 13 lowercase hexadecimal digits"},
        {"AdAppKey", &adAppKey,
         [](const std::string& s) { return s.size() == 32 && AllOf(s, kLowerHex); },
         "32 lowercase hexadecimal characters"},
        {"AdPlacementRewardVideo", &placement, LetterAndHex,
         "a lowercase letter followed by 13 lowercase hexadecimal digits"},
    };
    // A field must exist, be a string and have the right form, in that order, because
    // get<std::string> throws on another JSON type.
    for (const IdField& f : ids) {
        auto it = json.find(f.Name);
        if (it == json.end()) return fail(f.Name, "missing");
        if (!it->is_string()) return fail(f.Name, std::string("expected a text of ") + f.Form);
        const std::string value = it->get<std::string>();
        // The key's value is never repeated in a message.
        if (!f.Valid(value)) return fail(f.Name, std::string("expected ") + f.Form);
        *f.Target = value;
    }

    Engine::LocalAdSettings local;
    if (auto it = json.find("LocalAdService"); it != json.end()) {
        if (!it->is_object()) return fail("LocalAdService", "expected an object");
        const auto& l = *it;
        static const std::vector<std::string> known = {
            "Mode",         "InitDelay", "LoadDelayMin", "LoadDelayMax",
            "VideoSeconds", "EuTraffic", "Advert"};
        // Without this check a misspelt name would be skipped silently and the default would stay
        // in force.
        for (auto f = l.begin(); f != l.end(); ++f)
            if (std::find(known.begin(), known.end(), f.key()) == known.end())
                return fail("LocalAdService." + f.key(), "unknown field");
        if (auto m = l.find("Mode"); m != l.end())
            if (!m->is_string() ||
                !Engine::LocalAdSettings::ParseMode(m->get<std::string>(), local.Mode))
                return fail("LocalAdService.Mode",
                            "expected ok, no-fill, load-error, not-ready, play-fail or "
                            "close-early");
        struct Seconds {
            const char* Name;
            double* Target;
        };
        // The table below writes through double pointers, so this value is read as a double and
        // narrowed to float after its own check.
        double video = local.VideoSeconds;
        for (const Seconds& s :
             {Seconds{"InitDelay", &local.InitDelay}, Seconds{"LoadDelayMin", &local.LoadDelayMin},
              Seconds{"LoadDelayMax", &local.LoadDelayMax}, Seconds{"VideoSeconds", &video}}) {
            auto v = l.find(s.Name);
            // A field left out keeps the default that `local` was built with.
            if (v == l.end()) continue;
            if (!v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() < 0 ||
                v->get<double>() > 60)
                return fail(std::string("LocalAdService.") + s.Name,
                            "expected seconds from 0 to 60");
            *s.Target = v->get<double>();
        }
        // Compared once both have been read, so a file that gives only one of them is checked
        // against the other's default.
        if (local.LoadDelayMax < local.LoadDelayMin)
            return fail("LocalAdService.LoadDelayMax", "less than LoadDelayMin");
        if (video < 1) return fail("LocalAdService.VideoSeconds", "expected at least 1 second");
        local.VideoSeconds = float(video);
        if (auto e = l.find("EuTraffic"); e != l.end()) {
            if (!e->is_boolean()) return fail("LocalAdService.EuTraffic", "expected true or false");
            local.EuTraffic = e->get<bool>();
        }
        if (auto a = l.find("Advert"); a != l.end()) {
            if (!a->is_string()) return fail("LocalAdService.Advert", "expected an asset path");
            local.AdvertTemplate = a->get<std::string>();
        }
    }

    StatAppId = statAppId;
    StatChannelId = channel;
    AdAppId = adAppId;
    AdAppKey = adAppKey;
    AdPlacementRewardVideo = placement;
    LocalAds = local;
    return true;
}

}  // namespace Brawnlane
