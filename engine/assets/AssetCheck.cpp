#include "engine/assets/AssetCheck.h"

#include "engine/assets/AssetDatabase.h"

namespace Engine {

AssetCheckReport CheckAllAssets() {
    AssetCheckReport report;
    AssetDatabase::ClearCache();
    for (const std::string& path : AssetDatabase::ListAssets()) {
        ++report.Checked;
        LoadErrors errors;
        AssetDatabase::LoadAny(path, errors);
        // Errors of an included asset are reported again by each includer: keep the first.
        for (auto& e : errors) {
            bool seen = false;
            for (const auto& r : report.Errors)
                if (r.File == e.File && r.Path == e.Path && r.Reason == e.Reason) seen = true;
            if (!seen) report.Errors.push_back(std::move(e));
        }
    }
    return report;
}

}  // namespace Engine
