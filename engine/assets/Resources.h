// Resources: assets loaded by the game's resource paths, below the "Resources" folder of the
// asset root ("Game/Prefabs/Effects/Spark" -> <root>/Resources/Game/Prefabs/Effects/Spark.json).
// A path with no asset gives null without a message (callers test for it); an asset that
// exists but fails to load gives null and logs its errors.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/AssetDatabase.h"

namespace Engine {

class Resources {
public:
    static constexpr std::string_view kFolder = "Resources/";

    template <typename T>
    static AssetRef<T> Load(std::string_view path) {
        const std::string full = AssetPath(path);
        if (!AssetDatabase::Exists(full)) return nullptr;
        return AssetDatabase::Load<T>(full);
    }
    /// The text of a text resource (".json" or ".txt"), or nothing when there is none.
    static std::optional<std::string> LoadText(std::string_view path);
    static std::string AssetPath(std::string_view path) {
        return std::string(kFolder) + std::string(path);
    }
};

}  // namespace Engine
