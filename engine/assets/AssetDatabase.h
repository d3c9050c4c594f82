// AssetDatabase: the assets below one root folder, addressed by paths relative to it without
// extension ("Config/GameDataConfig" -> <root>/Config/GameDataConfig.json). Paths are confined
// to the root: absolute paths, ".." and links that lead out are refused. Every asset file is
// JSON with a "type" member naming what it holds; each type has a loader, and loaded assets are
// cached by path and shared.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/LoadError.h"

namespace Engine {

/// A shared, read-only loaded asset; empty when unset or not loaded.
template <typename T>
using AssetRef = std::shared_ptr<const T>;

/// What a loader gets: the asset path, its file and its parsed JSON.
struct AssetSource {
    std::string AssetPath;
    std::filesystem::path File;
    const nlohmann::json& Json;
};

class AssetDatabase {
public:
    template <typename T>
    using Loader = std::function<std::shared_ptr<T>(const AssetSource&, LoadErrors&)>;

    /// Sets the root folder (made absolute and canonical). Clears the cache.
    static void SetRoot(const std::filesystem::path& root);
    static const std::filesystem::path& GetRoot();

    /// The file of an asset path with `extension`, confined to the root; false with a reason.
    static bool Resolve(std::string_view assetPath, std::string_view extension,
                        std::filesystem::path& file, std::string& error);
    /// True if the asset's file exists (and the path is acceptable).
    static bool Exists(std::string_view assetPath, std::string_view extension = ".json");
    /// Reads a file below the root; false with a reason.
    static bool ReadText(std::string_view assetPath, std::string_view extension, std::string& text,
                         std::string& error);

    /// Loads (or takes from the cache) the asset of type T at `assetPath`. On failure returns
    /// null; the errors go to `errors`, or to the log when `errors` is null.
    template <typename T>
    static AssetRef<T> Load(std::string_view assetPath, LoadErrors* errors = nullptr) {
        auto p = LoadErased(std::type_index(typeid(T)), assetPath, errors);
        return std::static_pointer_cast<const T>(p);
    }

    /// Registers the loader of the assets whose "type" member is `typeName`.
    template <typename T>
    static void RegisterLoader(std::string typeName, Loader<T> loader) {
        RegisterErased(std::type_index(typeid(T)), std::move(typeName),
                       [loader = std::move(loader)](const AssetSource& src, LoadErrors& errs)
                           -> std::shared_ptr<const void> { return loader(src, errs); });
    }

    /// Loads the asset at `assetPath` with the loader its "type" names (asset checks).
    static bool LoadAny(std::string_view assetPath, LoadErrors& errors);
    /// Every asset path (".json" files) below the root, sorted.
    static std::vector<std::string> ListAssets();
    static void ClearCache();

    using ErasedLoader =
        std::function<std::shared_ptr<const void>(const AssetSource&, LoadErrors&)>;

private:
    static std::shared_ptr<const void> LoadErased(std::type_index type, std::string_view assetPath,
                                                  LoadErrors* errors);
    static void RegisterErased(std::type_index type, std::string typeName, ErasedLoader loader);
};

}  // namespace Engine
