// Opens the game's asset tree: a folder of loose files, or one zip archive read through SDL's
// file reading. On a phone SDL resolves a relative name inside the app's own archive, so the
// packed assets are read there exactly as they are on the desktop.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/AssetReader.h"

namespace Engine {

/// A reader of `location`: loose files if it is a folder, else the zip archive in that file.
/// Null with a reason when neither opens.
std::shared_ptr<const AssetReader> OpenAssetTree(const std::string& location, std::string& error);

}  // namespace Engine
