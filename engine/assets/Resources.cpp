/*
 * Looks up a text resource below the resource folder, trying ".json" before ".txt".
 */
#include "engine/assets/Resources.h"

#include "engine/core/Log.h"

namespace Engine {

std::optional<std::string> Resources::LoadText(std::string_view path) {
    const std::string full = AssetPath(path);
    for (std::string_view ext : {".json", ".txt"}) {
        if (!AssetDatabase::Exists(full, ext)) continue;
        std::string text, error;
        if (AssetDatabase::ReadText(full, ext, text, error)) return text;
        // The first extension that exists decides: a failed ".json" read does not fall back to
        // ".txt".
        Log::Error("{}", error);
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace Engine
