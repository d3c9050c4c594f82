/*
 * Serves assets from a folder on disk, with Resolve as the gate for file access: Read and Exists
 * go through it, so the path rules and the confinement to the root are kept in one place. Resolve
 * compares against the canonical root which the constructor stores once. List walks the same root
 * and gives sorted paths relative to it.
 */
#include "engine/assets/LooseFileReader.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace Engine {

LooseFileReader::LooseFileReader(const fs::path& root) {
    std::error_code ec;
    // Absolute first, so that a root which does not exist yet still gives an absolute path, and a
    // later change of the working directory has no effect.
    fs::path canon = fs::weakly_canonical(fs::absolute(root), ec);
    _root = ec ? fs::absolute(root) : canon;
}

// Succeeds for a missing file too; callers test existence themselves. `file` is set only on
// success.
bool LooseFileReader::Resolve(std::string_view path, fs::path& file, std::string& error) const {
    if (!CheckAssetPath(path, error)) return false;
    const fs::path candidate = _root / std::string(path);
    std::error_code ec;
    fs::path real = fs::weakly_canonical(candidate, ec);
    if (ec) real = candidate;
    // Compared folder by folder, not as text: with root /data/assets, the path /data/assets2/x
    // stops at "assets2" and is refused although the text begins alike.
    auto [rootEnd, _] = std::mismatch(_root.begin(), _root.end(), real.begin(), real.end());
    if (rootEnd != _root.end()) {
        error = "asset path '" + std::string(path) + "' leads out of the asset root";
        return false;
    }
    file = real;
    return true;
}

bool LooseFileReader::Read(std::string_view path, std::string& bytes, std::string& error) const {
    fs::path file;
    if (!Resolve(path, file, error)) return false;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        error = "no file " + file.string();
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return false;
    }
    std::stringstream ss;
    // An empty file still succeeds: inserting nothing sets the fail bit of `ss`, but its text is
    // simply empty.
    ss << in.rdbuf();
    bytes = std::move(ss).str();
    return true;
}

bool LooseFileReader::Exists(std::string_view path) const {
    fs::path file;
    std::string error;
    std::error_code ec;
    return Resolve(path, file, error) && fs::is_regular_file(file, ec);
}

std::vector<std::string> LooseFileReader::List() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(_root, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        out.push_back(fs::relative(it->path(), _root, ec).generic_string());
    }
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

std::string LooseFileReader::Describe(std::string_view path) const {
    return (_root / std::string(path)).string();
}

}  // namespace Engine
