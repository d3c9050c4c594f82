/*
 * Loads the project settings in two stages. Read turns the JSON into a plain ProjectSettingsData
 * and reports each bad entry without touching the live settings. LoadProjectSettings then copies
 * the data into the ProjectSettings singleton, but only when the load added no error, so a faulty
 * file leaves the current settings as they were.
 */
#include "engine/assets/ProjectSettingsAsset.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/ProjectSettings.h"

namespace Engine {

namespace {

// Parsed settings on their way to ProjectSettings; Ignore holds the pairs of layers that shall not
// collide.
struct ProjectSettingsData {
    std::vector<std::string> Tags;
    std::vector<std::pair<int, std::string>> Layers;
    std::vector<std::pair<int, int>> Ignore;
};

// Always returns the data, even after errors, holding just the entries that passed. The caller has
// to look at `errors` to know whether it is complete.
std::shared_ptr<ProjectSettingsData> Read(const AssetSource& src, LoadErrors& errors) {
    auto data = std::make_shared<ProjectSettingsData>();
    const auto& j = src.Json;
    auto err = [&](const std::string& path, const std::string& why) {
        errors.push_back({src.AssetPath, path, why});
    };
    // A misspelt member is reported instead of being silently ignored.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "type" && it.key() != "tags" && it.key() != "layers" &&
            it.key() != "ignoreCollisions")
            err(it.key(), "unknown member (expected tags, layers or ignoreCollisions)");
    if (auto t = j.find("tags"); t != j.end()) {
        if (!t->is_array())
            err("tags", "expected a list of texts");
        else
            for (std::size_t i = 0; i < t->size(); ++i) {
                if ((*t)[i].is_string() && !(*t)[i].get<std::string>().empty())
                    data->Tags.push_back((*t)[i].get<std::string>());
                else
                    err("tags[" + std::to_string(i) + "]", "expected a non-empty text");
            }
    }
    if (auto l = j.find("layers"); l != j.end()) {
        if (!l->is_object())
            err("layers", "expected an object from layer number to name");
        else
            for (auto it = l->begin(); it != l->end(); ++it) {
                // -1 stands for "not a layer number" and falls into the range error below. A key
                // such as "abc" makes stoi throw, which leaves the -1 in place.
                int layer = -1;
                try {
                    std::size_t used = 0;
                    layer = std::stoi(it.key(), &used);
                    // stoi stops at the first character it can't use: "8x" gives 8 with used = 1,
                    // but the key has 2 characters, so it is refused.
                    if (used != it.key().size()) layer = -1;
                } catch (...) {
                }
                if (layer < 0 || layer >= ProjectSettings::kLayerCount)
                    err("layers." + it.key(), "layer number must be 0..31");
                else if (!it->is_string())
                    err("layers." + it.key(), "expected a name");
                else
                    data->Layers.emplace_back(layer, it->get<std::string>());
            }
    }
    if (auto c = j.find("ignoreCollisions"); c != j.end()) {
        if (!c->is_array())
            err("ignoreCollisions", "expected a list of layer pairs");
        else
            for (std::size_t i = 0; i < c->size(); ++i) {
                const auto& p = (*c)[i];
                // The type and size tests come first, because get<int>() throws on a value that is
                // not a number.
                if (p.is_array() && p.size() == 2 && p[0].is_number_integer() &&
                    p[1].is_number_integer() && p[0].get<int>() >= 0 && p[0].get<int>() < 32 &&
                    p[1].get<int>() >= 0 && p[1].get<int>() < 32)
                    data->Ignore.emplace_back(p[0].get<int>(), p[1].get<int>());
                else
                    err("ignoreCollisions[" + std::to_string(i) + "]",
                        "expected a pair of layer numbers [a, b], each 0..31");
            }
    }
    return data;
}

}  // namespace

void RegisterProjectSettingsLoader() {
    AssetDatabase::RegisterLoader<ProjectSettingsData>("ProjectSettings", Read);
}

bool LoadProjectSettings(LoadErrors& errors, const char* assetPath) {
    // Registered here as well, so loading does not depend on an earlier registration.
    RegisterProjectSettingsLoader();
    // The caller's list may already hold errors of other files; only growth past this count makes
    // this load fail.
    const std::size_t before = errors.size();
    auto data = AssetDatabase::Load<ProjectSettingsData>(assetPath, &errors);
    if (!data || errors.size() != before) return false;
    ProjectSettings& s = ProjectSettings::Get();
    // Cleared only now that the data is accepted. Without the reset, tags and ignored pairs of an
    // earlier load would remain beside the new ones.
    s.Reset();
    for (const auto& t : data->Tags)
        s.AddTag(t);
    for (const auto& [layer, name] : data->Layers)
        s.SetLayerName(layer, name);
    for (const auto& [a, b] : data->Ignore)
        s.SetLayerCollision(a, b, false);
    return true;
}

}  // namespace Engine
