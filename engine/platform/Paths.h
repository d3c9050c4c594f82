// Where the game keeps its files on the desktop, after the XDG base directory rules: saves
// under $XDG_DATA_HOME/brawnlane (default ~/.local/share/brawnlane), logs and reports under
// $XDG_STATE_HOME/brawnlane (default ~/.local/state/brawnlane). Relative values are ignored,
// as the rules require.
#pragma once

#include <filesystem>
#include <string>

namespace Engine::Paths {

std::filesystem::path DataDir();
std::filesystem::path StateDir();
/// The folder of the running executable (empty if unknown).
std::filesystem::path ExecutableDir();
/// Picks the asset tree: `option` if given (a folder or an archive file), else "assets" next
/// to the executable, else the source tree's assets. Empty with a reason when none exists.
std::filesystem::path FindAssetRoot(const std::string& option, std::string& error);

}  // namespace Engine::Paths
