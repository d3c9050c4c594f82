// LooseFileReader: the asset tree as plain files below a root folder. Besides the path rules
// every reader keeps, links inside the folder that lead out of it are refused.
#pragma once

#include <filesystem>

#include "engine/assets/AssetReader.h"

namespace Engine {

class LooseFileReader final : public AssetReader {
public:
    /// `root` is made absolute and canonical (as far as it exists).
    explicit LooseFileReader(const std::filesystem::path& root);

    bool Read(std::string_view path, std::string& bytes, std::string& error) const override;
    bool Exists(std::string_view path) const override;
    std::vector<std::string> List() const override;
    std::string Describe(std::string_view path) const override;

    const std::filesystem::path& GetRoot() const { return _root; }
    /// The real file of `path`, confined to the root; false with a reason.
    bool Resolve(std::string_view path, std::filesystem::path& file, std::string& error) const;

private:
    std::filesystem::path _root;
};

}  // namespace Engine
