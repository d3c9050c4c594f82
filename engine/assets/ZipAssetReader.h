// ZipAssetReader: the asset tree packed in one zip archive held in memory, the way the app's
// archive holds it on a phone (the platform loads the archive's bytes; the archive's root is
// the asset root). The archive is checked when opened: an entry whose name is absolute, has a
// ".." part or is otherwise not a plain relative path, a name given twice, an encrypted entry
// or a damaged directory refuse the whole archive with a reason naming the entry. An entry
// whose data is cut short or fails its checksum is refused when it is read.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/assets/AssetReader.h"

struct zip;

namespace Engine {

class ZipAssetReader final : public AssetReader {
public:
    /// Opens the archive in `bytes`; `name` (its file) is used in messages. Null with a reason
    /// when it is not a readable zip archive or holds an entry that is refused.
    static std::unique_ptr<ZipAssetReader> Open(std::vector<std::uint8_t> bytes, std::string name,
                                                std::string& error);
    ~ZipAssetReader() override;
    ZipAssetReader(const ZipAssetReader&) = delete;
    ZipAssetReader& operator=(const ZipAssetReader&) = delete;

    bool Read(std::string_view path, std::string& bytes, std::string& error) const override;
    bool Exists(std::string_view path) const override;
    std::vector<std::string> List() const override;
    std::string Describe(std::string_view path) const override;

    /// The largest entry read, in bytes (larger ones are refused as damaged or hostile).
    static constexpr std::uint64_t kMaxEntrySize = 64u << 20;

private:
    ZipAssetReader() = default;
    std::vector<std::uint8_t> _bytes;  // the archive; libzip reads it in place
    std::string _name;
    zip* _zip = nullptr;
    std::map<std::string, std::uint64_t, std::less<>> _files;  // entry name -> index
};

}  // namespace Engine
