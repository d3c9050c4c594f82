/*
 * Decides whether a path stays inside the asset tree by its text alone, without touching the file
 * system.
 */
#include "engine/assets/AssetReader.h"

namespace Engine {

bool CheckAssetPath(std::string_view path, std::string& error) {
    if (path.empty()) {
        error = "empty asset path";
        return false;
    }
    // A backslash is refused anywhere, since the split below knows only '/' and would miss "..\\x"
    // as a parent step.
    if (path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find(':') != std::string_view::npos) {
        error = "asset path '" + std::string(path) + "' must be relative to the asset root";
        return false;
    }
    std::string_view rest = path;
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        // Whole parts are compared, so "a/../b" and "a//b" fail while "a..b" passes.
        if (part.empty() || part == "." || part == "..") {
            error = "asset path '" + std::string(path) + "' has an empty, '.' or '..' part";
            return false;
        }
        if (slash == std::string_view::npos) break;
        rest = rest.substr(slash + 1);
        // A trailing slash, as in "a/b/", leaves nothing to loop over, so its empty last part must
        // be caught here.
        if (rest.empty()) {
            error = "asset path '" + std::string(path) + "' has an empty, '.' or '..' part";
            return false;
        }
    }
    return true;
}

}  // namespace Engine
