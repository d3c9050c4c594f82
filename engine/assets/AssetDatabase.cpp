/*
 * Finds, parses and loads JSON assets through the current reader and keeps the results by path.
 * Readers, loaders, cached results and the stack of running loads share one static state. A typed
 * load looks in the cache first, then checks the loader, include cycles, the path, the file and
 * its "type" before the loader runs. Loaders may load further assets in turn, which is why the
 * stack exists. Nothing here takes a lock, so callers must not use it from several threads at
 * once.
 */
#include "engine/assets/AssetDatabase.h"

#include <algorithm>

#include "engine/assets/LooseFileReader.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace Engine {

namespace {

struct LoaderEntry {
    std::type_index Type;
    std::string TypeName;
    AssetDatabase::ErasedLoader Load;
};

// Failures are cached like successes, so a broken asset is not read again until the cache is
// cleared, but its errors are reported on each request.
struct CacheEntry {
    std::type_index Type;
    std::shared_ptr<const void> Asset;  // null: the load failed
    LoadErrors Errors;
};

struct DbState {
    std::shared_ptr<const AssetReader> Reader;
    std::vector<LoaderEntry> Loaders;
    std::map<std::string, CacheEntry, std::less<>> Cache;
    std::vector<std::string> Loading;  // for include cycles
};

DbState& Db() {
    static DbState s;
    return s;
}

// The pointer leads into the Loaders vector, so it holds only until the next registration, which
// may move the entries.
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

const AssetReader* Reader(std::string& error) {
    if (!Db().Reader) error = "no asset root is set";
    return Db().Reader.get();
}

bool ParseJsonFile(std::string_view assetPath, nlohmann::json& out, LoadErrors& errors) {
    std::string text, error;
    const AssetReader* reader = Reader(error);
    if (!reader || !reader->Read(std::string(assetPath) + ".json", text, error)) {
        errors.push_back({std::string(assetPath), "", error});
        return false;
    }
    try {
        out = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        errors.push_back({std::string(assetPath), "", std::string("invalid JSON: ") + e.what()});
        return false;
    }
    return true;
}

}  // namespace

void AssetDatabase::SetRoot(const fs::path& root) {
    SetReader(std::make_shared<LooseFileReader>(root));
}

void AssetDatabase::SetReader(std::shared_ptr<const AssetReader> reader) {
    Db().Reader = std::move(reader);
    // Cached assets came from the previous tree and would otherwise answer for the same paths in
    // the new one. References already handed out stay alive through their shared_ptr.
    ClearCache();
}

std::shared_ptr<const AssetReader> AssetDatabase::GetReader() {
    return Db().Reader;
}

bool AssetDatabase::Exists(std::string_view assetPath, std::string_view extension) {
    std::string error;
    const AssetReader* reader = Reader(error);
    return reader && reader->Exists(std::string(assetPath) + std::string(extension));
}

bool AssetDatabase::ReadText(std::string_view assetPath, std::string_view extension,
                             std::string& text, std::string& error) {
    const AssetReader* reader = Reader(error);
    return reader && reader->Read(std::string(assetPath) + std::string(extension), text, error);
}

void AssetDatabase::RegisterErased(std::type_index type, std::string typeName,
                                   ErasedLoader loader) {
    auto& loaders = Db().Loaders;
    // A match on either the C++ type or the type name replaces that entry; the return right after
    // matters because the arguments have been moved from.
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
        // The cache is keyed by path alone and holds untyped pointers, so this comparison is what
        // keeps the static cast in Load valid.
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
    // A path already on the stack is being loaded further up the call chain. If A loads B and B
    // loads A, the message shows "A -> B -> A"; stopping here prevents endless recursion.
    if (std::find(db.Loading.begin(), db.Loading.end(), path) != db.Loading.end()) {
        std::string cycle;
        for (const auto& p : db.Loading)
            cycle += p + " -> ";
        report({{path, "", "asset includes itself (" + cycle + path + ")"}});
        return nullptr;
    }
    std::string error;
    std::shared_ptr<const void> asset;
    nlohmann::json json;
    const AssetReader* reader = Reader(error);
    const std::string file = path + ".json";
    // The tests go from general to specific, so that a missing reader, a refused path and an
    // absent file each get their own message.
    if (!reader) {
        errors.push_back({path, "", error});
    } else if (!CheckAssetPath(file, error)) {
        errors.push_back({path, "", error});
    } else if (!reader->Exists(file)) {
        errors.push_back({path, "", "missing asset (no file " + reader->Describe(file) + ")"});
    } else if (ParseJsonFile(path, json, errors)) {
        // Calling find only on objects lets arrays and plain values fall into the same "missing
        // type" error.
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
            // The source refers to the local JSON, so a loader must copy what it wants to keep
            // beyond this call.
            auto loaded = loader->Load(AssetSource{path, reader->Describe(file), json}, errors);
            db.Loading.pop_back();
            // An asset that came with errors is dropped even if the loader returned one. The list
            // is local, so errors the caller had collected before do not count against this asset.
            if (errors.empty()) asset = std::move(loaded);
        }
    }
    report(errors);
    // Stored only after the loader returns, so nested loads of the same path meet the cycle test
    // and not a half-finished entry.
    db.Cache.insert_or_assign(path, CacheEntry{type, asset, asset ? LoadErrors{} : errors});
    return asset;
}

bool AssetDatabase::LoadAny(std::string_view assetPath, LoadErrors& errors) {
    const std::string path(assetPath);
    nlohmann::json json;
    if (!ParseJsonFile(path, json, errors)) return false;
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
    // The caller's list may already hold errors from other assets, so only growth from here on
    // counts as a failure.
    const std::size_t before = errors.size();
    auto asset = LoadErased(loader->Type, assetPath, &errors);
    return asset && errors.size() == before;
}

std::vector<std::string> AssetDatabase::ListAssets() {
    std::vector<std::string> out;
    if (!Db().Reader) return out;
    constexpr std::string_view kExtension = ".json";
    for (std::string& file : Db().Reader->List())
        if (file.size() > kExtension.size() && file.ends_with(kExtension)) {
            // Cuts off the extension: "Config/A.json" goes from 13 characters to 8, leaving
            // "Config/A". The size test above skips a file named just ".json".
            file.resize(file.size() - kExtension.size());
            out.push_back(std::move(file));
        }
    return out;
}

void AssetDatabase::ClearCache() {
    Db().Cache.clear();
    Db().Loading.clear();
}

}  // namespace Engine
