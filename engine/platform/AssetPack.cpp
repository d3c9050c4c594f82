/*
 * Asks the filesystem whether the location is a folder and, if so, wraps it in a loose-file
 * reader. Anything else is read whole into memory through SDL, and the bytes move on to the zip
 * reader, which makes the final judgement.
 */
#include "engine/platform/AssetPack.h"

#include <SDL.h>

#include <filesystem>
#include <vector>

#include "engine/assets/LooseFileReader.h"
#include "engine/assets/ZipAssetReader.h"

namespace Engine {

std::shared_ptr<const AssetReader> OpenAssetTree(const std::string& location, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(location, ec))
        return std::make_shared<LooseFileReader>(location);
    SDL_RWops* rw = SDL_RWFromFile(location.c_str(), "rb");
    if (!rw) {
        error = "asset archive " + location + ": cannot open it (" + SDL_GetError() + ")";
        return nullptr;
    }
    std::vector<std::uint8_t> bytes;
    const Sint64 size = SDL_RWsize(rw);
    if (size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        const std::size_t got = SDL_RWread(rw, bytes.data(), 1, bytes.size());
        bytes.resize(got);
    }
    SDL_RWclose(rw);
    // A negative size means SDL could not tell the length, and fewer bytes than announced means a
    // short read. An empty file passes here (0 equals 0) and is left to the zip reader.
    if (size < 0 || static_cast<Sint64>(bytes.size()) != size) {
        error = "asset archive " + location + ": cannot read it (" + SDL_GetError() + ")";
        return nullptr;
    }
    return ZipAssetReader::Open(std::move(bytes), location, error);
}

}  // namespace Engine
