// ScoreRangeStruct: the multipliers a finish step may show, both bounds included.
#pragma once

#include "engine/assets/TypeRegistry.h"

namespace Brawnlane {

struct ScoreRangeStruct {
    int MinScore = 1;
    int MaxScore = 1;

    static void Reflect(Engine::TypeBuilder<ScoreRangeStruct>& t) {
        t.Field("MinScore", &ScoreRangeStruct::MinScore)
            .Field("MaxScore", &ScoreRangeStruct::MaxScore);
    }
};

}  // namespace Brawnlane
