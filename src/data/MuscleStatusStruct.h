// MuscleStatusStruct: one muscle status title shown over the runner's head once its body has
// grown to at least `MinValue`.
#pragma once

#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"

namespace Brawnlane {

struct MuscleStatusStruct {
    /// The title in Chinese.
    std::string Name;
    /// The title in English; empty: `Name` in both languages.
    std::string EnglishName;
    /// The lowest target body scale (0 empty barbell .. 1 at the carry limit) with this title.
    float MinValue = 0;
    /// Colour of the title image.
    Engine::Color Color;

    static void Reflect(Engine::TypeBuilder<MuscleStatusStruct>& t) {
        t.Field("Name", &MuscleStatusStruct::Name)
            .Field("EnglishName", &MuscleStatusStruct::EnglishName)
            .Field("MinValue", &MuscleStatusStruct::MinValue)
            .Field("Color", &MuscleStatusStruct::Color);
    }
};

}  // namespace Brawnlane
