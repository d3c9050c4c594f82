// FinishDashArea: the finish steps. Before the first frame it draws each step person's
// multiplier from its step's range (a step's people differ where the range allows) and paints
// the label in the multiplier's colour. The top step (10) always shows its range's maximum.
#pragma once

#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"
#include "src/track/ScoreRangeStruct.h"

namespace Engine {
class GameObject;
}

namespace Brawnlane {

class FinishDashArea : public Engine::Component {
public:
    /// The colour of multiplier m at index m - 1.
    std::vector<Engine::Color> ScoreColors;
    /// The range of step s at index s - 1.
    std::vector<ScoreRangeStruct> ScoreRangeStructs;

    void Start() override;
    /// Draws and shows the multipliers of the people below; Start runs it once.
    void InitScores();

    /// The colour shown for multiplier m: its own, else the nearest one (white with none).
    Engine::Color ColorOf(int scoreMultip) const;

    static void Reflect(Engine::TypeBuilder<FinishDashArea>& t) {
        t.Field("ScoreColors", &FinishDashArea::ScoreColors)
            .Field("ScoreRangeStructs", &FinishDashArea::ScoreRangeStructs);
    }

private:
    bool _initialised = false;
};

}  // namespace Brawnlane
