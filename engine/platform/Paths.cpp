#include "engine/platform/Paths.h"

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace Engine::Paths {

namespace {
fs::path XdgDir(const char* variable, const char* fallbackBelowHome) {
    if (const char* v = std::getenv(variable); v && *v && fs::path(v).is_absolute())
        return fs::path(v) / "brawnlane";
    const char* home = std::getenv("HOME");
    fs::path base = home && *home ? fs::path(home) : fs::temp_directory_path();
    return base / fallbackBelowHome / "brawnlane";
}
}  // namespace

fs::path DataDir() {
    return XdgDir("XDG_DATA_HOME", ".local/share");
}
fs::path StateDir() {
    return XdgDir("XDG_STATE_HOME", ".local/state");
}

fs::path ExecutableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path{} : exe.parent_path();
}

fs::path FindAssetRoot(const std::string& option, std::string& error) {
    std::error_code ec;
    if (!option.empty()) {
        if (fs::is_directory(option, ec) || fs::is_regular_file(option, ec))
            return fs::absolute(option);
        error = "asset folder or archive '" + option + "' (from --assets) does not exist";
        return {};
    }
    if (const fs::path exeDir = ExecutableDir(); !exeDir.empty())
        if (fs::path next = exeDir / "assets"; fs::is_directory(next, ec)) return next;
#ifdef BRAWNLANE_SOURCE_DIR
    if (fs::path src = fs::path(BRAWNLANE_SOURCE_DIR) / "assets"; fs::is_directory(src, ec))
        return src;
#endif
    error = "no asset folder: pass --assets DIR, or put 'assets' next to the executable";
    return {};
}

}  // namespace Engine::Paths
