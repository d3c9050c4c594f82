/*
 * Checks that strings in JSON assets can be drawn with the UI font. Registration stores a callback
 * that reads and parses one asset, walks its tree recursively and hands the strings under the
 * chosen keys to the glyph search. That search decodes the UTF-8 and asks the shared rasteriser
 * about the characters, so running a check may open the font. Missing characters become errors, an
 * unusable font one warning per asset.
 */
#include "engine/render/text/GlyphCheck.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetCheck.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/render/text/TextRasterizer.h"

namespace Engine {

namespace {

/// Decodes UTF-8; a malformed byte becomes U+FFFD.
std::u32string Decode(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The top bits of the lead byte give the sequence length: 0xE4 >> 4 is 14, so three bytes.
        // A stray continuation byte such as 0x80 fits no case and gets 0.
        const int len = c < 0x80         ? 1
                        : (c >> 5) == 6  ? 2
                        : (c >> 4) == 14 ? 3
                        : (c >> 3) == 30 ? 4
                                         : 0;
        // A sequence cut off by the end of the string counts as malformed too. Just one byte is
        // consumed, so decoding resumes at the very next one.
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // For E4 B8 AD the mask 0x7F >> 3 leaves 4; the loop then makes 0x138 and 0x4E2D.
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (int k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += len;
    }
    return out;
}

void Walk(const nlohmann::json& j, const std::string& path, const std::vector<std::string>& fields,
          std::string_view asset, AssetCheckReport& report, bool& fontMissing) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string sub = path.empty() ? it.key() : path + "." + it.key();
            const bool named = std::find(fields.begin(), fields.end(), it.key()) != fields.end();
            if (named && it->is_string()) {
                std::u32string missing;
                std::string error;
                if (!FindMissingGlyphs(it->get<std::string>(), missing, &error)) {
                    if (!fontMissing)
                        report.Warnings.push_back(
                            {std::string(asset), sub, "glyphs not checked: " + error});
                    // Shared by the whole recursion, so later strings of this asset add no second
                    // warning.
                    fontMissing = true;
                    return;
                }
                for (char32_t cp : missing)
                    report.Errors.push_back(
                        {std::string(asset), sub,
                         fmt::format("the UI font has no glyph for U+{:04X} in \"{}\"",
                                     static_cast<std::uint32_t>(cp), it->get<std::string>())});
            } else {
                Walk(*it, sub, fields, asset, report, fontMissing);
            }
        }
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i)
            Walk(j[i], path + "[" + std::to_string(i) + "]", fields, asset, report, fontMissing);
    }
}

}  // namespace

bool FindMissingGlyphs(std::string_view utf8, std::u32string& missing, std::string* error) {
    missing.clear();
    TextRasterizer& raster = TextRasterizer::Get();
    // HasGlyph also answers false when the font cannot be opened; without this test every
    // printable character would be reported as missing.
    if (!raster.IsReady(error)) return false;
    for (char32_t cp : Decode(utf8)) {
        if (cp < 0x20 || cp == 0x7F) continue;
        if (missing.find(cp) != std::u32string::npos) continue;
        if (!raster.HasGlyph(cp)) missing.push_back(cp);
    }
    return true;
}

void RegisterGlyphCheck(std::string typeName, std::string name, std::vector<std::string> fields) {
    RegisterAssetCheck(
        std::move(typeName), std::move(name),
        [fields = std::move(fields)](std::string_view asset, AssetCheckReport& report) {
            std::string text, error;
            if (!AssetDatabase::ReadText(asset, ".json", text, error)) return;
            const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
            if (j.is_discarded()) return;  // the loader reports it
            bool fontMissing = false;
            Walk(j, "", fields, asset, report, fontMissing);
        });
}

}  // namespace Engine
