// Guards for the process-wide state tests change (environment variables, the asset root, the
// language override, the project settings): each restores what it found when it goes out of
// scope, so a failing assertion cannot leave the change behind for the next test.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/ProjectSettings.h"
#include "engine/platform/SystemLanguage.h"

namespace TestSupport {

/// Sets an environment variable (null: removes it) for the lifetime of the guard.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (_old)
            setenv(_name.c_str(), _old->c_str(), 1);
        else
            unsetenv(_name.c_str());
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    std::string _name;
    std::optional<std::string> _old;
};

/// Points the asset database at `root` (empty: keeps the current one); the previous asset
/// tree and an empty cache come back afterwards.
class AssetRootGuard {
public:
    explicit AssetRootGuard(const std::filesystem::path& root = {})
        : _old(Engine::AssetDatabase::GetReader()) {
        if (!root.empty()) Engine::AssetDatabase::SetRoot(root);
    }
    ~AssetRootGuard() {
        Engine::AssetDatabase::ClearCache();
        if (_old) Engine::AssetDatabase::SetReader(_old);
    }
    AssetRootGuard(const AssetRootGuard&) = delete;
    AssetRootGuard& operator=(const AssetRootGuard&) = delete;

private:
    std::shared_ptr<const Engine::AssetReader> _old;
};

/// The source tree's shipped assets.
inline std::filesystem::path ShippedAssets() {
    return std::filesystem::path(BRAWNLANE_SOURCE_DIR) / "assets";
}

/// Overrides the system language; the override goes away afterwards.
class LanguageGuard {
public:
    explicit LanguageGuard(std::string_view locale = {}) {
        if (!locale.empty()) Engine::Language::SetOverride(locale);
    }
    ~LanguageGuard() { Engine::Language::SetOverride(""); }
    LanguageGuard(const LanguageGuard&) = delete;
    LanguageGuard& operator=(const LanguageGuard&) = delete;
};

/// The project settings of a new project while the guard lives and after it.
class ProjectSettingsGuard {
public:
    ProjectSettingsGuard() { Engine::ProjectSettings::Get().Reset(); }
    ~ProjectSettingsGuard() { Engine::ProjectSettings::Get().Reset(); }
    ProjectSettingsGuard(const ProjectSettingsGuard&) = delete;
    ProjectSettingsGuard& operator=(const ProjectSettingsGuard&) = delete;
};

}  // namespace TestSupport
