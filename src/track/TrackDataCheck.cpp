/*
 * Gathers problems in a track's level data by searching the tree of the given root for dash
 * sections, finish areas and finish steps. Each finding pairs an object's path below that root
 * with a text. Nothing is changed and no finding stops the search, so one call returns them all;
 * an empty list means that none of these checks failed.
 */
#include "src/track/TrackDataCheck.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "src/track/DashArea.h"
#include "src/track/FinishArea.h"
#include "src/track/FinishDashArea.h"
#include "src/track/ScorePeopleItem.h"

namespace Brawnlane {

using namespace Engine;

std::vector<TrackDataProblem> TrackDataCheck::Check(const GameObject& root) {
    std::vector<TrackDataProblem> out;
    for (const DashArea* dash : root.GetComponentsInChildren<DashArea>(true)) {
        // One set template is enough; an empty list counts as none and is reported too.
        const bool any = std::any_of(dash->CrowdPfbs.begin(), dash->CrowdPfbs.end(),
                                     [](const TemplateRef& t) { return bool(t); });
        if (!any)
            out.push_back({dash->GetGameObject().GetPathBelow(root),
                           "DashArea has no crowd templates (CrowdPfbs): the dash stays empty"});
    }
    for (const FinishArea* finish : root.GetComponentsInChildren<FinishArea>(true))
        if (!finish->FinishPointTrans)
            out.push_back({finish->GetGameObject().GetPathBelow(root),
                           "FinishArea has no FinishPointTrans: the runner has nowhere to walk"});
    for (const FinishDashArea* steps : root.GetComponentsInChildren<FinishDashArea>(true)) {
        const int colors = int(steps->ScoreColors.size());
        const auto& ranges = steps->ScoreRangeStructs;
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            const int step = int(i) + 1;
            const ScoreRangeStruct& r = ranges[i];
            // A step above its range's maximum can draw one more than the minimum.
            const int high = std::max(r.MaxScore, step > r.MaxScore ? r.MinScore + 1 : r.MinScore);
            // Taking the smaller bound keeps the test valid when the two are swapped: 5 and 2 on
            // step 1 give low 2 and high 5.
            const int low = std::min(r.MinScore, r.MaxScore);
            // N colours cover x1 to xN. Step 3 with both bounds at 2 can draw x3, so two colours
            // are reported as too few.
            if (low < 1 || high > colors)
                out.push_back({steps->GetGameObject().GetPathBelow(root),
                               "step " + std::to_string(step) + " draws x" + std::to_string(low) +
                                   " to x" + std::to_string(high) + " but ScoreColors holds " +
                                   std::to_string(colors) + " colour(s)"});
        }
        // ScoreType counts steps from 1, so with three ranges type 4 is reported, while type 0, a
        // crowd person, never is.
        for (const ScorePeopleItem* person : steps->GetComponentsInChildren<ScorePeopleItem>(true))
            if (person->ScoreType > int(ranges.size()))
                out.push_back({person->GetGameObject().GetPathBelow(root),
                               "step " + std::to_string(person->ScoreType) +
                                   " has no range in ScoreRangeStructs (" +
                                   std::to_string(ranges.size()) + " steps)"});
    }
    return out;
}

}  // namespace Brawnlane
