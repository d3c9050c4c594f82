// AssetDatabase: the assets of one asset tree, addressed by paths relative to its root without
// extension ("Config/GameDataConfig" -> Config/GameDataConfig.json). The tree is read through
// an AssetReader: loose files below a folder, or a packed archive. Paths are confined to the
// tree: absolute paths, ".." and links that lead out are refused. Every asset file is JSON with
// a "type" member naming what it holds; each type has a loader, and loaded assets are cached by
// path and shared.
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

#include "engine/assets/AssetReader.h"
#include "engine/assets/LoadError.h"

namespace Engine {

/// A shared, read-only loaded asset; empty when unset or not loaded.
template <typename T>
using AssetRef = std::shared_ptr<const T>;

/// What a loader gets: the asset path, where it was read from and its parsed JSON.
struct AssetSource {
    std::string AssetPath;
    std::string File;
    const nlohmann::json& Json;
};

class AssetDatabase {
public:
    template <typename T>
    using Loader = std::function<std::shared_ptr<T>(const AssetSource&, LoadErrors&)>;

    /// Reads loose files below the folder `root`. Clears the cache.
    static void SetRoot(const std::filesystem::path& root);
    /// Reads through `reader` (null: no assets). Clears the cache.
    static void SetReader(std::shared_ptr<const AssetReader> reader);
    /// The current reader; null before a root or reader is set.
    static std::shared_ptr<const AssetReader> GetReader();

    /// True if the asset's file exists (and the path is acceptable).
    static bool Exists(std::string_view assetPath, std::string_view extension = ".json");
    /// Reads the file of an asset path with `extension`; false with a reason.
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
    /// Every asset path (".json" files) of the tree, sorted.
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
