// The system language, from the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, in that
// order, the first set one deciding) or from --lang.
#pragma once

#include <string>
#include <string_view>

namespace Engine {

enum class SystemLanguage { Unknown, English, ChineseSimplified, ChineseTraditional, Other };

class Language {
public:
    /// The language the game runs in (the override if one is set).
    static SystemLanguage Get();
    /// Overrides the detected language (--lang); an empty text removes the override.
    static void SetOverride(std::string_view locale);
    /// Reads the environment again.
    static SystemLanguage Detect();
    /// Classifies a locale text: "zh_CN.UTF-8", "zh-Hant", "en_US", "C", …
    static SystemLanguage Parse(std::string_view locale);
    static std::string_view Name(SystemLanguage language);
};

}  // namespace Engine
