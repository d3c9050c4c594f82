/*
 * Serves assets out of a zip archive held in memory, using libzip. Open does the checking up
 * front: it walks the central directory once and builds an index from entry name to zip index, or
 * gives up on the first bad entry. Read, Exists and List then work from that index, and only Read
 * goes back to libzip to unpack data. Failures come back as text in an error string, not as
 * exceptions.
 */
#include "engine/assets/ZipAssetReader.h"

#include <zip.h>

namespace Engine {

namespace {

std::string ErrorText(zip_error_t* e) {
    return zip_error_strerror(e);
}

}  // namespace

std::unique_ptr<ZipAssetReader> ZipAssetReader::Open(std::vector<std::uint8_t> bytes,
                                                     std::string name, std::string& error) {
    std::unique_ptr<ZipAssetReader> r(new ZipAssetReader());
    // The bytes must be in their final place before libzip is given a pointer to them, as it reads
    // them from there for as long as the archive is open.
    r->_bytes = std::move(bytes);
    r->_name = std::move(name);
    const std::string where = "asset archive " + r->_name;
    // libzip takes an empty file for an empty archive; no archive is empty (its end record
    // alone is 22 bytes).
    constexpr std::size_t kEndRecordSize = 22;
    if (r->_bytes.size() < kEndRecordSize) {
        error = where + ": not a readable zip archive (" + std::to_string(r->_bytes.size()) +
                " bytes is too short)";
        return nullptr;
    }
    zip_error_t ze;
    zip_error_init(&ze);
    // The 0 tells libzip not to free the buffer, which stays owned by _bytes.
    zip_source_t* src = zip_source_buffer_create(r->_bytes.data(), r->_bytes.size(), 0, &ze);
    if (src) {
        r->_zip = zip_open_from_source(src, ZIP_RDONLY, &ze);
        // A successful open takes over the source; after a failed one it is still ours to free.
        if (!r->_zip) zip_source_free(src);
    }
    if (!r->_zip) {
        error = where + ": not a readable zip archive (" + ErrorText(&ze) + ")";
        zip_error_fini(&ze);
        return nullptr;
    }
    zip_error_fini(&ze);

    const zip_int64_t count = zip_get_num_entries(r->_zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(r->_zip, static_cast<zip_uint64_t>(i), 0, &st) != 0 ||
            !(st.valid & ZIP_STAT_NAME)) {
            error = where + ": entry " + std::to_string(i) + " cannot be read (" +
                    zip_strerror(r->_zip) + ")";
            // Returning here destroys r, whose destructor closes the archive.
            return nullptr;
        }
        std::string entry = st.name;
        const bool folder = !entry.empty() && entry.back() == '/';
        std::string why;
        // Folder entries end in a slash, so "textures/" is checked as "textures".
        if (!CheckAssetPath(folder ? entry.substr(0, entry.size() - 1) : entry, why)) {
            error = where + ": entry '" + entry + "' is refused: " + why;
            return nullptr;
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            error = where + ": entry '" + entry + "' is encrypted";
            return nullptr;
        }
        // Folders are checked but not indexed, so Exists and List know files only.
        if (folder) continue;
        if (!r->_files.emplace(entry, static_cast<std::uint64_t>(i)).second) {
            error = where + ": entry '" + entry + "' is in the archive twice";
            return nullptr;
        }
    }
    return r;
}

ZipAssetReader::~ZipAssetReader() {
    // Closes without writing anything back. Members are destroyed after this body, so _bytes
    // outlives libzip's use of it.
    if (_zip) zip_discard(_zip);
}

bool ZipAssetReader::Read(std::string_view path, std::string& bytes, std::string& error) const {
    if (!CheckAssetPath(path, error)) return false;
    const auto it = _files.find(path);
    if (it == _files.end()) {
        error = "no entry " + Describe(path);
        return false;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(_zip, it->second, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        error = Describe(path) + ": cannot read the entry (" + zip_strerror(_zip) + ")";
        return false;
    }
    // Checked before the buffer is allocated, so a huge declared size costs no memory.
    if (st.size > kMaxEntrySize) {
        error = Describe(path) + ": entry of " + std::to_string(st.size) +
                " bytes is larger than an asset can be";
        return false;
    }
    zip_file_t* f = zip_fopen_index(_zip, it->second, 0);
    if (!f) {
        error = Describe(path) + ": cannot open the entry (" + zip_strerror(_zip) + ")";
        return false;
    }
    std::string data(static_cast<std::size_t>(st.size), '\0');
    const zip_int64_t got = st.size ? zip_fread(f, data.data(), st.size) : 0;
    // The checksum is compared only once the end of the entry is read: ask for one more byte.
    char extra = 0;
    const zip_int64_t tail = got == static_cast<zip_int64_t>(st.size) ? zip_fread(f, &extra, 1) : 0;
    // For a declared size of 100: got 60 means cut short, got 100 with tail 1 means surplus data,
    // and -1 from either read takes libzip's own text, such as for a checksum mismatch.
    if (got != static_cast<zip_int64_t>(st.size) || tail != 0) {
        const std::string why = got < 0 || tail < 0 ? zip_file_strerror(f)
                                : tail > 0          ? "more data than its size says"
                                                    : "data cut short";
        error = Describe(path) + ": damaged entry (" + why + ")";
        zip_fclose(f);
        return false;
    }
    zip_fclose(f);
    // The caller's bytes change only on success.
    bytes = std::move(data);
    return true;
}

bool ZipAssetReader::Exists(std::string_view path) const {
    std::string error;
    return CheckAssetPath(path, error) && _files.find(path) != _files.end();
}

std::vector<std::string> ZipAssetReader::List() const {
    std::vector<std::string> out;
    out.reserve(_files.size());
    // The map is ordered, so names come out sorted.
    for (const auto& [name, index] : _files)
        out.push_back(name);
    return out;
}

std::string ZipAssetReader::Describe(std::string_view path) const {
    return _name + ":" + std::string(path);
}

}  // namespace Engine
