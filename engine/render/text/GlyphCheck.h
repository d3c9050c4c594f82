// GlyphCheck: an asset check that the UI font can draw what the assets write: every string
// under one of the named fields, at any depth, of the assets of one type. A character the font
// lacks is an error naming the asset, the JSON path and the character (U+XXXX), so a label or
// an icon glyph never shows as an empty box.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// Adds the check `name` for assets whose "type" is `typeName`, over the strings of `fields`.
void RegisterGlyphCheck(std::string typeName, std::string name, std::vector<std::string> fields);

/// The characters of `utf8` the UI font has no glyph for, each once, in order of appearance
/// (line breaks and other control characters are not drawn and not checked). False when the
/// font cannot be opened.
bool FindMissingGlyphs(std::string_view utf8, std::u32string& missing,
                       std::string* error = nullptr);

}  // namespace Engine
