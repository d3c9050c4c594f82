/*
 * Gives the people on the finish steps their multipliers and colours. Start runs InitScores, which
 * finds each person's range by its ScoreType, draws a value and passes it on with the colour from
 * ColorOf. The values drawn are remembered per step during that one pass, so a later person can
 * steer away from an earlier one's.
 */
#include "src/track/FinishDashArea.h"

#include <algorithm>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "src/track/ScorePeopleItem.h"

namespace Brawnlane {

using namespace Engine;

namespace {

constexpr int kTopStep = 10;

bool Holds(const std::vector<int>& list, int v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

}  // namespace

void FinishDashArea::Start() {
    InitScores();
}

Color FinishDashArea::ColorOf(int scoreMultip) const {
    if (ScoreColors.empty()) return Color::White();
    // With 5 colours, multiplier 7 gives index 6, clamped to 4, and multiplier 0 gives -1, clamped
    // to 0. The empty list must be handled before this, as the upper bound would be -1.
    const int i = std::clamp(scoreMultip - 1, 0, int(ScoreColors.size()) - 1);
    return ScoreColors[std::size_t(i)];
}

void FinishDashArea::InitScores() {
    if (_initialised) return;
    _initialised = true;
    std::map<int, std::vector<int>> drawn;
    for (ScorePeopleItem* person : GetComponentsInChildren<ScorePeopleItem>()) {
        const int s = person->ScoreType;
        if (s < 1) continue;
        if (s > int(ScoreRangeStructs.size())) {
            Log::Error(
                "{}: 第 {} 级台阶没有倍数范围 (ScoreRangeStructs has {}); the person shows none",
                person->GetGameObject().GetPath(), s, ScoreRangeStructs.size());
            continue;
        }
        // The first person of a step creates its empty list here, so nothing narrows that person's
        // range.
        std::vector<int>& list = drawn[s];
        int min = ScoreRangeStructs[std::size_t(s - 1)].MinScore;
        int max = ScoreRangeStructs[std::size_t(s - 1)].MaxScore;
        int m = max;
        if (s != kTopStep) {
            // A step's second person differs from the first where the range leaves room. The
            // step number itself is compared with the bounds, as the step layouts are tuned.
            if (s > max && Holds(list, min))
                ++min;
            else if (s < max && Holds(list, max))
                --max;
            // The upper bound is exclusive, hence max + 1. On step 2 with range 3 to 4, a first
            // draw of 4 lowers max to 3 for the second person, who then gets 3 without a draw.
            m = min >= max ? min : Random::Range(min, max + 1);
            list.push_back(m);
        }
        if (ScoreColors.empty() || m < 1 || m > int(ScoreColors.size()))
            Log::Error("{}: 倍数 x{} 没有颜色 (ScoreColors has {}); the nearest colour is shown",
                       person->GetGameObject().GetPath(), m, ScoreColors.size());
        person->Init(m, ColorOf(m));
    }
}

}  // namespace Brawnlane
