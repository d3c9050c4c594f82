#include "src/tools/AutoplayBot.h"

#include <algorithm>
#include <cmath>

namespace Brawnlane {

using namespace Engine;

namespace {

struct RoleRow {
    std::string_view Kind;
    TrackRole Role;
    float Worth;
};
// Kinds the track holds; a new item or area kind gets its row here.
constexpr RoleRow kRoles[] = {
    {"DiscItem", TrackRole::Take, 1},
    {"DiamondItem", TrackRole::Take, 1},
    {"MagnetItem", TrackRole::Take, 2},
    {"BarrierWallItem", TrackRole::Avoid, 0},
    {"DeadArea", TrackRole::Avoid, 0},
    {"BrickWallItem", TrackRole::Afford, 0},
    // People in a dash and on the finish steps pay for each one knocked over.
    {"ScorePeopleItem", TrackRole::Take, 1},
    // A magnet floor pulls two discs off the bar: a cost, not a death.
    {"MagnetFloorItem", TrackRole::Take, -2.5f},
};

/// How near the runner's centre must pass an item to take it: the body takes discs and
/// diamonds (its radius is 0.35), with a little to spare.
constexpr float kReach = 0.3f;
/// Half the body's width: what must stay clear of walls and on the floor.
constexpr float kBody = 0.35f;
constexpr float kLaneStep = 0.2f;
/// The width of a disc on the bar.
constexpr float kDiscWidth = 0.08f;
constexpr float kDeadly = -1000;

float SteerTo(float target, float x) {
    const float error = target - x;
    if (std::abs(error) < 0.03f) return 0;
    return std::clamp(error * 10.0f, -40.0f, 40.0f);
}

}  // namespace

std::optional<BotKind> BotKindFromName(std::string_view name) {
    if (name == "careful") return BotKind::Careful;
    if (name == "careless") return BotKind::Careless;
    return std::nullopt;
}

TrackRole RoleOf(std::string_view kind, float* worth) {
    for (const RoleRow& r : kRoles)
        if (r.Kind == kind) {
            if (worth) *worth = r.Worth;
            return r.Role;
        }
    return TrackRole::Ignore;
}

AutoplayBot::AutoplayBot(BotKind kind, std::uint32_t seed) : _kind(kind), _random(seed) {}

void AutoplayBot::SetTrack(const TrackModel* model, const Template* tmpl) {
    _model = model;
    _tmpl = tmpl;
    _targetX = 0;
    _wanderLeft = 0;
}

int AutoplayBot::NumberOf(const TrackPart& part) const {
    if (!_tmpl) return 0;
    const nlohmann::json* v = TemplateField(*_tmpl, part.Node, part.Kind, "ConsumeNum");
    return v && v->is_number_integer() ? v->get<int>() : 0;
}

bool AutoplayBot::OnSlide(float x, float z) const {
    for (const TrackPart* a : _model->At(TrackPartRole::Area, z))
        // The bar rests on both rails only from the middle of the slide.
        if (a->Kind == "SliderArea" && std::abs(x - a->Box.Center().x) <= 0.1f) return true;
    return false;
}

float AutoplayBot::LaneScore(float x, const BotView& view) const {
    const float z0 = view.Position.z;
    float score = -0.3f * std::abs(x - view.Position.x) - 0.05f * std::abs(x);
    // What kills in a lane counts by how near it comes first: a lane closed a step ahead is
    // worse than one closed further on, however long the later closure is (the bot changes
    // lanes again on the way).
    float blocked = kLookAhead + 1;
    // The floor must hold the whole body in this lane (over a slide the rails hold it).
    for (float dz = 0.25f; dz <= kLookAhead && z0 + dz < _model->EndZ; dz += 0.25f)
        if ((!_model->FloorAt(x - kBody, z0 + dz) || !_model->FloorAt(x + kBody, z0 + dz)) &&
            !OnSlide(x, z0 + dz)) {
            blocked = dz;
            break;
        }
    for (const auto* list : {&_model->Items, &_model->Areas})
        for (const TrackPart& p : *list) {
            if (p.Box.Max.z < z0 || p.Box.Min.z > z0 + kLookAhead) continue;
            float worth = 0;
            const TrackRole role = RoleOf(p.Kind, &worth);
            if (role == TrackRole::Ignore) continue;
            // A dead area below the track's top is a pit: where the floor holds the runner
            // it cannot fall in, and where it does not the floor test has said so.
            if (p.Kind == "DeadArea" && p.Box.Max.y < -0.05f) continue;
            const float ahead = std::max(p.Box.Min.z - z0, 0.0f);
            const float weight = 1.0f - 0.5f * ahead / kLookAhead;
            if (role == TrackRole::Avoid && p.Kind == "BarrierWallItem") {
                // Passing beside a barrier knocks off the discs that stick out over it.
                const float over = p.Box.Min.x > x ? x + view.StackReach - p.Box.Min.x
                                                   : p.Box.Max.x - (x - view.StackReach);
                // Only the next barrier counts: the bot changes sides again before a later one.
                if (over > 0)
                    score -= std::min(over / kDiscWidth, 0.5f * float(view.Discs)) *
                             std::exp(-ahead / 2.0f);
            }
            const float reach = role == TrackRole::Take ? kReach : kBody;
            if (x + reach < p.Box.Min.x || x - reach > p.Box.Max.x) continue;
            if (role == TrackRole::Take) score += worth * weight;
            if (role == TrackRole::Avoid) blocked = std::min(blocked, ahead);
            if (role == TrackRole::Afford) {
                const int cost = NumberOf(p);
                // Breaking through costs the discs; one short is death.
                if (view.Discs >= cost)
                    score -= 0.5f * float(cost) * weight;
                else
                    blocked = std::min(blocked, ahead);
            }
        }
    // A lane closed a step or two ahead must be left now; one closed further on can be left
    // on the way (the runner crosses the track in about a second).
    if (blocked <= kLookAhead) score += kDeadly * std::exp(-blocked / 1.2f);
    return score;
}

float AutoplayBot::ChooseLane(const BotView& view) const {
    float best = _targetX;
    float bestScore = LaneScore(_targetX, view) + 0.5f;  // a lane kept beats a near tie
    for (float x = -view.LimitX; x <= view.LimitX + 1e-3f; x += kLaneStep) {
        const float s = LaneScore(x, view);
        if (s > bestScore) {
            bestScore = s;
            best = x;
        }
    }
    return best;
}

float AutoplayBot::Steer(const BotView& view, float dt) {
    if (view.State == PlayerState::SinglePlankBridge && _kind == BotKind::Careful)
        // Lean against the tilt: a drag to the right turns the runner back from a roll to the
        // left.
        return std::clamp(view.Roll * 2.0f, -40.0f, 40.0f);
    if (_kind == BotKind::Careful) {
        if (_model) _targetX = ChooseLane(view);
        return SteerTo(_targetX, view.Position.x);
    }
    _wanderLeft -= dt;
    if (_wanderLeft <= 0) {
        std::uniform_real_distribution<float> pause(0.4f, 1.2f);
        std::uniform_real_distribution<float> lane(-view.LimitX, view.LimitX);
        _wanderLeft = pause(_random);
        _wanderStill = std::bernoulli_distribution(0.4)(_random);
        _targetX = _wanderStill ? view.Position.x : lane(_random);
    }
    return _wanderStill ? 0 : SteerTo(_targetX, view.Position.x);
}

}  // namespace Brawnlane
