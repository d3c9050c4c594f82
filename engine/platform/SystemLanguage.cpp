/*
 * Turns a locale text into one of a few language classes. Get returns the override when one is
 * set, and otherwise reads the environment anew on each call, as nothing detected is kept. Both
 * the override and the environment's text go through Parse, so they follow the same rules.
 */
#include "engine/platform/SystemLanguage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>

namespace Engine {

namespace {
std::optional<SystemLanguage>& Override() {
    static std::optional<SystemLanguage> o;
    return o;
}

// Folds case and turns '-' into '_', so "zh-Hant" and "zh_HANT" both become "zh_hant". The
// unsigned char parameter matters because std::tolower is undefined for negative values.
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::replace(out.begin(), out.end(), '-', '_');
    return out;
}
}  // namespace

SystemLanguage Language::Parse(std::string_view localeIn) {
    std::string l = Lower(localeIn);
    // Strip the encoding and modifier: zh_CN.UTF-8@pinyin -> zh_cn
    if (auto p = l.find_first_of(".@"); p != std::string::npos) l.resize(p);
    if (l.empty()) return SystemLanguage::Unknown;
    if (l == "c" || l == "posix") return SystemLanguage::English;
    const std::string lang = l.substr(0, l.find('_'));
    if (lang == "en") return SystemLanguage::English;
    if (lang == "zh") {
        // Past two characters, the third must be '_' since lang is "zh", so substr(3) stays in
        // range; "zh_" gives an empty rest.
        const std::string rest = l.size() > 2 ? l.substr(3) : "";
        // The script may be followed by a region, as in "zh_hant_hk", so it is searched for;
        // regions must match whole, which leaves "zh_hans_hk" Simplified.
        if (rest.find("hant") != std::string::npos || rest == "tw" || rest == "hk" || rest == "mo")
            return SystemLanguage::ChineseTraditional;
        return SystemLanguage::ChineseSimplified;
    }
    return SystemLanguage::Other;
}

SystemLanguage Language::Detect() {
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string_view value(v);
        // LANGUAGE is a priority list "zh_CN:en"; its first entry decides.
        if (std::string_view(var) == "LANGUAGE") value = value.substr(0, value.find(':'));
        // A list such as ":en" has an empty first entry, so the next variable is tried.
        if (value.empty()) continue;
        return Parse(value);
    }
    return SystemLanguage::Unknown;
}

SystemLanguage Language::Get() {
    return Override() ? *Override() : Detect();
}

void Language::SetOverride(std::string_view locale) {
    if (locale.empty())
        Override().reset();
    else
        Override() = Parse(locale);
}

std::string_view Language::Name(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::English:
            return "English";
        case SystemLanguage::ChineseSimplified:
            return "ChineseSimplified";
        case SystemLanguage::ChineseTraditional:
            return "ChineseTraditional";
        case SystemLanguage::Other:
            return "Other";
        default:
            return "Unknown";
    }
}

}  // namespace Engine
