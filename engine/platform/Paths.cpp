/*
 * Works out folders from environment variables, the running executable and the caller's choices.
 * The data and state folders are only computed, not created, while the asset search returns a
 * location that exists or an empty path with a reason.
 */
#include "engine/platform/Paths.h"

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace Engine::Paths {

namespace {
// With the variable set to /data and the folder "game" the result is /data/game. An unset, empty
// or relative value falls back to HOME, and without HOME to the temporary directory.
fs::path XdgDir(const char* variable, const char* fallbackBelowHome, const std::string& folder) {
    if (const char* v = std::getenv(variable); v && *v && fs::path(v).is_absolute())
        return fs::path(v) / folder;
    const char* home = std::getenv("HOME");
    fs::path base = home && *home ? fs::path(home) : fs::temp_directory_path();
    return base / fallbackBelowHome / folder;
}
}  // namespace

fs::path DataDir(const std::string& folder) {
    return XdgDir("XDG_DATA_HOME", ".local/share", folder);
}
fs::path StateDir(const std::string& folder) {
    return XdgDir("XDG_STATE_HOME", ".local/state", folder);
}

fs::path ExecutableDir() {
    std::error_code ec;
    // This link exists on Linux; where it cannot be read, the empty path makes FindAssetRoot skip
    // the folder beside the program.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path{} : exe.parent_path();
}

fs::path FindAssetRoot(const std::string& option, const std::string& sourceAssets,
                       std::string& error) {
    std::error_code ec;
    // An explicit choice that does not exist is an error; falling back would silently run with
    // other assets.
    if (!option.empty()) {
        if (fs::is_directory(option, ec) || fs::is_regular_file(option, ec))
            return fs::absolute(option);
        error = "asset folder or archive '" + option + "' (from --assets) does not exist";
        return {};
    }
    if (const fs::path exeDir = ExecutableDir(); !exeDir.empty())
        if (fs::path next = exeDir / "assets"; fs::is_directory(next, ec)) return next;
    if (!sourceAssets.empty() && fs::is_directory(sourceAssets, ec)) return sourceAssets;
    error = "no asset folder: pass --assets DIR, or put 'assets' next to the executable";
    return {};
}

}  // namespace Engine::Paths
