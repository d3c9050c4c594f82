/*
 * Reads a level as boxes along z and lists what breaks the rules the game relies on.
 * CheckShippedLevels takes the templates from the configuration and passes each to CheckTemplate,
 * which builds it in a scratch scene, reads it into a TrackModel and calls Check. Check runs the
 * Checker's passes over that model, and they append to one shared list without stopping at the
 * first problem. TrackDataCheck adds its own findings from the built objects afterwards. An empty
 * result means that no check found a problem.
 */
#include "src/tools/LevelValidator.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "src/data/DataManager.h"
#include "src/data/GameDataConfig.h"
#include "src/track/TrackDataCheck.h"

namespace Brawnlane {

using namespace Engine;

namespace {

constexpr std::string_view kConfigPath = "Config/GameDataConfig";

/// An editor number whose range the game relies on: kinds not in a level yet are checked as
/// soon as a level holds them.
struct NumberRule {
    std::string_view Kind;
    std::string_view Field;
    int Min;
    int Max;  ///< -1: the carry limit
};
constexpr NumberRule kNumberRules[] = {
    {"BrickWallItem", "ConsumeNum", 0, -1},
    {"ScorePeopleItem", "ScoreType", 0, 10},
};

std::string Num(float v) {
    return fmt::format("{:.2f}", v);
}

bool Overlap(const Bounds& a, const Bounds& b, float shrink) {
    for (int axis = 0; axis < 3; ++axis)
        if (a.Max[axis] - shrink <= b.Min[axis] || b.Max[axis] - shrink <= a.Min[axis])
            return false;
    return true;
}

// A module counts as the finish by a FinishArea inside it or by a name starting with "Finish".
// `module` must be a valid index into M.Modules.
bool IsFinishModule(const TrackModel& m, int module) {
    for (const TrackPart& a : m.Areas)
        if (a.Module == module && a.Kind == "FinishArea") return true;
    return m.Modules[module].Name.starts_with("Finish");
}

// Holds references to the model and the limits, so it must not outlive the Check call that makes
// it. `Tmpl` may be null; checks that need editor values are then skipped.
struct Checker {
    const TrackModel& M;
    const Template* Tmpl;
    const LevelLimits& L;
    std::vector<LevelProblem> Out;

    void Fail(std::string path, std::string what) {
        Out.push_back({M.Level, std::move(path), std::move(what)});
    }

    // Looks at z alone; where a floor lies sideways plays no part. Floors from 0 to 10 and from
    // 10.3 to 20 give a gap from 10.00 to 10.30 with the default tolerance of 0.05, unless a
    // DeadArea spans it.
    void Continuity() {
        if (M.Floors.empty()) {
            Fail("", "the level has no floor");
            return;
        }
        // Floors and dead areas along z, swept from the start: whatever the sweep does not
        // reach is a hole the runner falls through with nothing to say it is meant.
        struct Span {
            float From, To;
            const TrackPart* Part;
        };
        std::vector<Span> spans;
        for (const TrackPart& f : M.Floors)
            spans.push_back({f.Box.Min.z, f.Box.Max.z, &f});
        for (const TrackPart& a : M.Areas)
            if (a.Kind == "DeadArea") spans.push_back({a.Box.Min.z, a.Box.Max.z, &a});
        std::sort(spans.begin(), spans.end(),
                  [](const Span& a, const Span& b) { return a.From < b.From; });
        // Safe to read the front: there is at least one floor, so there is at least one span.
        float reach = spans.front().To;
        const TrackPart* last = spans.front().Part;
        for (const Span& s : spans) {
            if (s.From > reach + L.GapTolerance)
                Fail(last->Path, "gap in the track from z " + Num(reach) + " to z " + Num(s.From) +
                                     " (before " + s.Part->Path + ") with no DeadArea over it");
            // Only a span that ends further on moves the reach. With floors 0 to 20, 5 to 8 and 20
            // to 30, the short one leaves the reach at 20, and no false gap shows before the
            // third.
            if (s.To > reach) {
                reach = s.To;
                last = s.Part;
            }
        }
    }

    void Items() {
        for (const TrackPart& item : M.Items) {
            const Vector3 c = item.Box.Center();
            const TrackPart* floor = M.FloorAt(c.x, c.z);
            if (!floor) {
                Fail(item.Path, item.Kind + " at x " + Num(c.x) + ", z " + Num(c.z) +
                                    " has no floor below it");
                // The checks below measure against the floor, so they cannot run without one.
                continue;
            }
            const float top = floor->Box.Max.y;
            // Positive when the item hangs above the floor, negative when it is sunk. A bottom at
            // 0.30 over a top at 0.10 floats 0.20; a bottom at 0.00 is sunk 0.10.
            const float gap = item.Box.Min.y - top;
            if (gap > L.FloorTolerance)
                Fail(item.Path,
                     item.Kind + " floats " + Num(gap) + " above the floor " + floor->Path);
            else if (gap < -L.FloorTolerance)
                Fail(item.Path,
                     item.Kind + " is sunk " + Num(-gap) + " into the floor " + floor->Path);
            // Compares x only, so an item lying across the joint of two floors along z is not
            // reported.
            if (item.Box.Min.x < floor->Box.Min.x - L.FloorTolerance ||
                item.Box.Max.x > floor->Box.Max.x + L.FloorTolerance)
                Fail(item.Path, item.Kind + " reaches beyond the side of the floor " + floor->Path +
                                    " (x " + Num(item.Box.Min.x) + " to " + Num(item.Box.Max.x) +
                                    ", the floor " + Num(floor->Box.Min.x) + " to " +
                                    Num(floor->Box.Max.x) + ")");
        }
        // Starting at i + 1 reports each pair once and never compares an item with itself.
        for (std::size_t i = 0; i < M.Items.size(); ++i)
            for (std::size_t j = i + 1; j < M.Items.size(); ++j)
                if (Overlap(M.Items[i].Box, M.Items[j].Box, 0.01f))
                    Fail(M.Items[i].Path,
                         M.Items[i].Kind + " overlaps " + M.Items[j].Kind + " " + M.Items[j].Path);
    }

    void Modules() {
        for (const TrackModule& m : M.Modules) {
            if (!m.Resurgence) {
                Fail(m.Name, "the module has no ResurgencePoint");
                // There is no position to look up a floor for, and reading the empty optional
                // would be invalid.
                continue;
            }
            if (!M.FloorAt(m.Resurgence->x, m.Resurgence->z))
                Fail(m.Name + "/ResurgencePoint", "the resurgence point has no floor below it");
        }
        // When several modules count as a finish, the last one in the model's order is used.
        int finish = -1;
        for (int i = 0; i < int(M.Modules.size()); ++i)
            if (IsFinishModule(M, i)) finish = i;
        if (finish < 0) {
            Fail("", "the level has no finish (a module with a FinishArea)");
            return;
        }
        // Compares far ends: with the finish ending at z 120, a module ending at 125 is reported,
        // while one ending at 120.03 is within the default tolerance.
        for (int i = 0; i < int(M.Modules.size()); ++i)
            if (i != finish && M.Modules[i].EndZ > M.Modules[finish].EndZ + L.GapTolerance)
                Fail(M.Modules[i].Name, "the module lies beyond the finish " +
                                            M.Modules[finish].Name + ": the finish comes last");
    }

    // Collects the dash marks, orders them by the z of their centres and walks them as an open or
    // closed state. Starts flagged as leading into the finish are left out, which takes the
    // template to know.
    void Dash() {
        struct Mark {
            float Z;
            bool Start;
            const TrackPart* Part;
        };
        std::vector<Mark> marks;
        for (const TrackPart& a : M.Areas) {
            const bool start = a.Kind == "DashStartArea";
            if (!start && a.Kind != "DashEndArea") continue;
            // The dash into the finish steps ends at the finish, not at an end area.
            if (start && Tmpl)
                if (const auto* f = TemplateField(*Tmpl, a.Node, "DashStartArea", "IsFinishArea"))
                    if (f->is_boolean() && f->get<bool>()) continue;
            marks.push_back({a.Box.Center().z, start, &a});
        }
        std::sort(marks.begin(), marks.end(),
                  [](const Mark& a, const Mark& b) { return a.Z < b.Z; });
        bool open = false;
        for (const Mark& m : marks) {
            if (m.Start && open) Fail(m.Part->Path, "a second DashStartArea before a DashEndArea");
            if (!m.Start && !open)
                Fail(m.Part->Path, "DashEndArea at z " + Num(m.Z) +
                                       " comes before any DashStartArea of its dash");
            // Takes the state from the mark just seen even after a problem, so one mistake does
            // not spread: start, start, end reports the second start alone.
            open = m.Start;
        }
        // A dash can be open only after a mark, and the last mark is then the unmatched start, so
        // back() is valid.
        if (open) Fail(marks.back().Part->Path, "DashStartArea without a DashEndArea after it");
    }

    // The values come from the template rather than the built components, so without a template
    // there is nothing to check.
    void Numbers() {
        if (!Tmpl) return;
        for (const auto* list : {&M.Items, &M.Areas})
            for (const TrackPart& p : *list)
                for (const NumberRule& r : kNumberRules) {
                    if (p.Kind != r.Kind) continue;
                    const nlohmann::json* v = TemplateField(*Tmpl, p.Node, r.Kind, r.Field);
                    const int max = r.Max < 0 ? L.MaxDiscs : r.Max;
                    if (!v) continue;  // the component's default
                    // The type test must come first: get<int> throws on a string and would cut 2.5
                    // to 2, letting it pass as whole.
                    if (!v->is_number_integer() || v->get<int>() < r.Min || v->get<int>() > max)
                        Fail(p.Path, std::string(r.Kind) + "." + std::string(r.Field) + " is " +
                                         v->dump() + ", not in " + std::to_string(r.Min) + ".." +
                                         std::to_string(max));
                }
    }
};

}  // namespace

std::string LevelProblem::ToString() const {
    return Level + ": " + (Path.empty() ? std::string() : Path + ": ") + What;
}

std::vector<LevelProblem> LevelValidator::Check(const TrackModel& model, const Template* tmpl,
                                                const LevelLimits& limits) {
    Checker c{model, tmpl, limits, {}};
    c.Continuity();
    c.Modules();
    c.Items();
    c.Dash();
    c.Numbers();
    // Out is a member, so without the move the return would copy the list.
    return std::move(c.Out);
}

std::vector<LevelProblem> LevelValidator::CheckTemplate(const Template& tmpl,
                                                        const std::string& level,
                                                        const LevelLimits& limits) {
    // Must live until the end of the function, because both the model reading and TrackDataCheck
    // work on the objects built in it.
    Scene scratch;
    GameObject* root = Instantiate(tmpl, nullptr, true, &scratch);
    if (!root) return {{level, "", "the template builds no object"}};
    std::vector<LevelProblem> out = Check(TrackModel::Read(*root, level, &tmpl), &tmpl, limits);
    for (TrackDataProblem& p : TrackDataCheck::Check(*root))
        out.push_back({level, std::move(p.Path), std::move(p.What)});
    return out;
}

std::vector<LevelProblem> LevelValidator::CheckShippedLevels(std::size_t* checked) {
    LoadErrors errors;
    const AssetRef<GameDataConfig> cfg = AssetDatabase::Load<GameDataConfig>(kConfigPath, &errors);
    if (!cfg) {
        const std::string why = errors.empty() ? "cannot load" : errors.front().ToString();
        return {{std::string(kConfigPath), "", why}};
    }
    LevelLimits limits;
    // The carry limit only grows from its default of 24: rows of 10 and 18 leave it, a row of 30
    // raises it to 30. If the table does not load, the default stays.
    std::vector<PlayerLevelCfg> rows;
    std::string error;
    if (DataManager::LoadPlayerLevelTable(rows, error))
        for (const PlayerLevelCfg& r : rows)
            limits.MaxDiscs = std::max(limits.MaxDiscs, r.UpperLimit);
    std::vector<LevelProblem> out;
    for (std::size_t i = 0; i < cfg->LevelObjs.size(); ++i) {
        const TemplateRef& level = cfg->LevelObjs[i];
        // An empty slot has no path to name it by, so it is reported by its index and the
        // remaining levels are still checked.
        if (!level) {
            out.push_back({"LevelObjs[" + std::to_string(i) + "]", "", "no level template"});
            continue;
        }
        auto found = CheckTemplate(*level, level->GetPath(), limits);
        out.insert(out.end(), found.begin(), found.end());
    }
    // Counts the empty slots too. It is not written when the configuration fails to load.
    if (checked) *checked = cfg->LevelObjs.size();
    return out;
}

}  // namespace Brawnlane
