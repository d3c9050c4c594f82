#include "engine/assets/AssetDatabase.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace Engine {

namespace {

struct LoaderEntry {
    std::type_index Type;
    std::string TypeName;
    AssetDatabase::ErasedLoader Load;
};

struct CacheEntry {
    std::type_index Type;
    std::shared_ptr<const void> Asset;  // null: the load failed
    LoadErrors Errors;
};

struct DbState {
    fs::path Root;
    std::vector<LoaderEntry> Loaders;
    std::map<std::string, CacheEntry, std::less<>> Cache;
    std::vector<std::string> Loading;  // for include cycles
};

DbState& Db() {
    static DbState s;
    return s;
}

const LoaderEntry* FindLoader(std::type_index type) {
    for (const auto& l : Db().Loaders)
        if (l.Type == type) return &l;
    return nullptr;
}

const LoaderEntry* FindLoader(std::string_view typeName) {
    for (const auto& l : Db().Loaders)
        if (l.TypeName == typeName) return &l;
    return nullptr;
}

bool ParseJsonFile(std::string_view assetPath, const fs::path& file, nlohmann::json& out,
                   LoadErrors& errors) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors.push_back({std::string(assetPath), "", "cannot read " + file.string()});
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        out = nlohmann::json::parse(ss.str());
    } catch (const nlohmann::json::exception& e) {
        errors.push_back({std::string(assetPath), "", std::string("invalid JSON: ") + e.what()});
        return false;
    }
    return true;
}

}  // namespace

void AssetDatabase::SetRoot(const fs::path& root) {
    std::error_code ec;
    fs::path canon = fs::weakly_canonical(fs::absolute(root), ec);
    Db().Root = ec ? fs::absolute(root) : canon;
    ClearCache();
}

const fs::path& AssetDatabase::GetRoot() {
    return Db().Root;
}

bool AssetDatabase::Resolve(std::string_view assetPath, std::string_view extension, fs::path& file,
                            std::string& error) {
    if (Db().Root.empty()) {
        error = "no asset root is set";
        return false;
    }
    if (assetPath.empty()) {
        error = "empty asset path";
        return false;
    }
    if (assetPath.front() == '/' || assetPath.find('\\') != std::string_view::npos ||
        assetPath.find(':') != std::string_view::npos) {
        error = "asset path '" + std::string(assetPath) + "' must be relative to the asset root";
        return false;
    }
    std::string_view rest = assetPath;
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view seg = rest.substr(0, slash);
        if (seg.empty() || seg == "." || seg == "..") {
            error = "asset path '" + std::string(assetPath) + "' has an empty, '.' or '..' part";
            return false;
        }
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    fs::path candidate = Db().Root / (std::string(assetPath) + std::string(extension));
    // Links must not lead out of the root.
    std::error_code ec;
    fs::path real = fs::weakly_canonical(candidate, ec);
    if (ec) real = candidate;
    auto [rootEnd, _] = std::mismatch(Db().Root.begin(), Db().Root.end(), real.begin(), real.end());
    if (rootEnd != Db().Root.end()) {
        error = "asset path '" + std::string(assetPath) + "' leads out of the asset root";
        return false;
    }
    file = real;
    return true;
}

bool AssetDatabase::Exists(std::string_view assetPath, std::string_view extension) {
    fs::path file;
    std::string error;
    std::error_code ec;
    return Resolve(assetPath, extension, file, error) && fs::is_regular_file(file, ec);
}

bool AssetDatabase::ReadText(std::string_view assetPath, std::string_view extension,
                             std::string& text, std::string& error) {
    fs::path file;
    if (!Resolve(assetPath, extension, file, error)) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

void AssetDatabase::RegisterErased(std::type_index type, std::string typeName,
                                   ErasedLoader loader) {
    auto& loaders = Db().Loaders;
    for (auto& l : loaders)
        if (l.Type == type || l.TypeName == typeName) {
            l = LoaderEntry{type, std::move(typeName), std::move(loader)};
            return;
        }
    loaders.push_back(LoaderEntry{type, std::move(typeName), std::move(loader)});
}

std::shared_ptr<const void> AssetDatabase::LoadErased(std::type_index type,
                                                      std::string_view assetPath,
                                                      LoadErrors* errorsOut) {
    auto report = [&](const LoadErrors& errs) {
        if (errorsOut) {
            errorsOut->insert(errorsOut->end(), errs.begin(), errs.end());
        } else {
            for (const auto& e : errs)
                Log::Error("{}", e.ToString());
        }
    };
    auto& db = Db();
    if (auto it = db.Cache.find(assetPath); it != db.Cache.end()) {
        if (it->second.Type != type) {
            report({{std::string(assetPath), "", "asset is loaded as another type"}});
            return nullptr;
        }
        if (!it->second.Asset) report(it->second.Errors);
        return it->second.Asset;
    }
    const LoaderEntry* loader = FindLoader(type);
    LoadErrors errors;
    const std::string path(assetPath);
    if (!loader) {
        report({{path, "", "no loader for this kind of asset"}});
        return nullptr;
    }
    if (std::find(db.Loading.begin(), db.Loading.end(), path) != db.Loading.end()) {
        std::string cycle;
        for (const auto& p : db.Loading)
            cycle += p + " -> ";
        report({{path, "", "asset includes itself (" + cycle + path + ")"}});
        return nullptr;
    }
    fs::path file;
    std::string error;
    std::shared_ptr<const void> asset;
    nlohmann::json json;
    std::error_code ec;
    if (!Resolve(assetPath, ".json", file, error)) {
        errors.push_back({path, "", error});
    } else if (!fs::is_regular_file(file, ec)) {
        errors.push_back({path, "", "missing asset (no file " + file.string() + ")"});
    } else if (ParseJsonFile(path, file, json, errors)) {
        const auto typeIt = json.is_object() ? json.find("type") : json.end();
        if (typeIt == json.end() || !typeIt->is_string()) {
            errors.push_back(
                {path, "type", "missing \"type\": expected \"" + loader->TypeName + "\""});
        } else if (typeIt->get<std::string>() != loader->TypeName) {
            errors.push_back({path, "type",
                              "is \"" + typeIt->get<std::string>() + "\", expected \"" +
                                  loader->TypeName + "\""});
        } else {
            db.Loading.push_back(path);
            auto loaded = loader->Load(AssetSource{path, file, json}, errors);
            db.Loading.pop_back();
            if (errors.empty()) asset = std::move(loaded);
        }
    }
    report(errors);
    db.Cache.insert_or_assign(path, CacheEntry{type, asset, asset ? LoadErrors{} : errors});
    return asset;
}

bool AssetDatabase::LoadAny(std::string_view assetPath, LoadErrors& errors) {
    fs::path file;
    std::string error;
    const std::string path(assetPath);
    if (!Resolve(assetPath, ".json", file, error)) {
        errors.push_back({path, "", error});
        return false;
    }
    nlohmann::json json;
    if (!ParseJsonFile(path, file, json, errors)) return false;
    if (!json.is_object() || !json.contains("type")) return true;  // plain data: valid JSON
    if (!json["type"].is_string()) {
        errors.push_back({path, "type", "must be a string"});
        return false;
    }
    const LoaderEntry* loader = FindLoader(json["type"].get<std::string>());
    if (!loader) {
        errors.push_back(
            {path, "type", "unknown asset type \"" + json["type"].get<std::string>() + "\""});
        return false;
    }
    const std::size_t before = errors.size();
    auto asset = LoadErased(loader->Type, assetPath, &errors);
    return asset && errors.size() == before;
}

std::vector<std::string> AssetDatabase::ListAssets() {
    std::vector<std::string> out;
    std::error_code ec;
    const fs::path& root = Db().Root;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        fs::path rel = fs::relative(it->path(), root, ec);
        std::string s = rel.replace_extension().generic_string();
        out.push_back(s);
    }
    std::sort(out.begin(), out.end());
    return out;
}

void AssetDatabase::ClearCache() {
    Db().Cache.clear();
    Db().Loading.clear();
}

}  // namespace Engine
