// Where a program keeps its files on the desktop, after the XDG base directory rules: data
// under $XDG_DATA_HOME/<folder> (default ~/.local/share/<folder>), logs and reports under
// $XDG_STATE_HOME/<folder> (default ~/.local/state/<folder>), the folder being the program's
// (AppInfo::Folder). Relative values are ignored, as the rules require.
#pragma once

#include <filesystem>
#include <string>

namespace Engine::Paths {

std::filesystem::path DataDir(const std::string& folder);
std::filesystem::path StateDir(const std::string& folder);
/// The folder of the running executable (empty if unknown).
std::filesystem::path ExecutableDir();
/// Picks the asset tree: `option` (--assets) if given (a folder or an archive file), else
/// "assets" next to the executable, else `sourceAssets` (may be empty). Empty with a reason
/// when none exists.
std::filesystem::path FindAssetRoot(const std::string& option, const std::string& sourceAssets,
                                    std::string& error);

}  // namespace Engine::Paths
