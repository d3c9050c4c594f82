// Any template text, against the shipped assets (nested templates, clips, materials) and every
// engine type: it loads or is refused with errors naming the file, and a loaded template
// instantiates into a scene that then runs a few frames.
#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ProjectSettingsAsset.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/EngineTypeRegistration.h"

using namespace Engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetConsole(false);
    AssetDatabase::SetRoot(BRAWNLANE_SOURCE_DIR "/assets");
    RegisterEngineTypes();
    LoadErrors errors;
    if (!LoadProjectSettings(errors)) __builtin_trap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto json = nlohmann::json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) return 0;
    LoadErrors errors;
    const auto tmpl = Template::FromJson(json, "Fuzz", errors);
    if (!tmpl) {
        if (errors.empty()) __builtin_trap();  // a refusal always says why
        for (const LoadError& e : errors)
            if (e.File.empty() || e.Reason.empty()) __builtin_trap();
        return 0;
    }
    if (!errors.empty()) __builtin_trap();
    Scene scene;
    GameObject* root = Instantiate(*tmpl, nullptr, false, &scene);
    if (!root || root->GetName() != tmpl->GetRoot().Name) __builtin_trap();
    scene.RunFrames(1);
    return 0;
}
