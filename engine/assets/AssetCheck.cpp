/*
 * Loads every listed asset, runs the checks registered for its type and gathers the findings in
 * one report. Checks are stored by type name and then by check name, so registering the same pair
 * again replaces the earlier one. An asset that failed to load gets no extra checks, since those
 * expect a loaded asset.
 */
#include "engine/assets/AssetCheck.h"

#include <map>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"

namespace Engine {

namespace {

using CheckMap = std::map<std::string, std::map<std::string, AssetCheckFn>, std::less<>>;

CheckMap& Checks() {
    static CheckMap checks;
    return checks;
}

// The "type" of an asset file, or empty.
std::string TypeOf(const std::string& path) {
    std::string text, error;
    if (!AssetDatabase::ReadText(path, ".json", text, error)) return {};
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    // With exceptions turned off, bad JSON parses to a discarded value, which is not an object and
    // so ends here too.
    if (!j.is_object()) return {};
    auto it = j.find("type");
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

void AddUnique(LoadErrors& to, LoadErrors& from) {
    // Errors of an included asset are reported again by each includer: keep the first.
    for (auto& e : from) {
        bool seen = false;
        for (const auto& r : to)
            if (r.File == e.File && r.Path == e.Path && r.Reason == e.Reason) seen = true;
        if (!seen) to.push_back(std::move(e));
    }
}

}  // namespace

void RegisterAssetCheck(std::string typeName, std::string name, AssetCheckFn check) {
    Checks()[std::move(typeName)].insert_or_assign(std::move(name), std::move(check));
}

AssetCheckReport CheckAllAssets() {
    AssetCheckReport report;
    // Without this, results cached earlier would stand in for the files as they are now.
    AssetDatabase::ClearCache();
    for (const std::string& path : AssetDatabase::ListAssets()) {
        ++report.Checked;
        LoadErrors errors;
        const bool loaded = AssetDatabase::LoadAny(path, errors);
        AddUnique(report.Errors, errors);
        if (!loaded || Checks().empty()) continue;
        auto it = Checks().find(TypeOf(path));
        if (it == Checks().end()) continue;
        // Checks write to a report of their own so that their findings also pass through
        // AddUnique; its Checked count is not carried over.
        AssetCheckReport extra;
        for (const auto& [name, check] : it->second)
            check(path, extra);
        AddUnique(report.Errors, extra.Errors);
        AddUnique(report.Warnings, extra.Warnings);
    }
    return report;
}

}  // namespace Engine
