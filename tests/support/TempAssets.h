// A temporary asset root for tests: write JSON files into it and point the asset database at
// it; everything is removed afterwards and the previous root comes back.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "tests/support/Guards.h"

namespace TestSupport {

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        _path = std::filesystem::temp_directory_path() /
                ("brawnlane-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(_path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return _path; }

    void Write(const std::string& relative, const std::string& text) const {
        auto file = _path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

private:
    std::filesystem::path _path;
};

class TempAssets : public TempDir {
public:
    TempAssets() : _root(Path()) {}
    /// Writes <root>/<assetPath>.json.
    void WriteJson(const std::string& assetPath, const nlohmann::json& j) const {
        Write(assetPath + ".json", j.dump(2));
        Engine::AssetDatabase::ClearCache();
    }

private:
    AssetRootGuard _root;
};

}  // namespace TestSupport
