// AssetReader: where the asset database gets its bytes. The assets are one tree of files
// addressed by relative paths with '/' ("Config/GameDataConfig.json"); a reader serves them
// from loose files in a folder (the desktop's default) or from one packed archive (as a phone
// holds them inside its app). Every path a reader accepts passes CheckAssetPath, so nothing
// read through one can lie outside its tree.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class AssetReader {
public:
    virtual ~AssetReader() = default;

    /// The bytes of the file at `path`; false with a reason (refused path, missing, unreadable).
    virtual bool Read(std::string_view path, std::string& bytes, std::string& error) const = 0;
    /// True if `path` is acceptable and names a file of the tree.
    virtual bool Exists(std::string_view path) const = 0;
    /// Every file of the tree, sorted.
    virtual std::vector<std::string> List() const = 0;
    /// Where `path` is read from, for messages ("/x/assets/A.json", "/x/assets.zip:A.json").
    virtual std::string Describe(std::string_view path) const = 0;
};

/// True if `path` is relative, uses '/' only, and has no empty, "." or ".." part and no ':'
/// (a drive letter). Else false with the reason naming the path.
bool CheckAssetPath(std::string_view path, std::string& error);

}  // namespace Engine
