// AutoplayBot: the player of the autoplay. Each frame it looks at the runner and the track
// ahead and answers with the sideways drag a player's finger would make. The careful bot
// scores the lanes ahead by what lies in them (the track's roles table: discs to take, walls
// and dead areas to avoid, brick walls it can afford) and balances on single-plank bridges;
// the careless bot wanders to random lanes or runs straight, deterministic for its seed.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string_view>

#include "engine/assets/Template.h"
#include "engine/core/Math.h"
#include "src/core/CommEnum.h"
#include "src/tools/TrackModel.h"

namespace Brawnlane {

enum class BotKind { Careful, Careless };

/// "careful" or "careless"; nullopt for anything else.
std::optional<BotKind> BotKindFromName(std::string_view name);

/// What the bot sees of the runner in a frame.
struct BotView {
    Engine::Vector3 Position{0, 0, 0};
    /// Sideways lean in degrees, -180..180 (positive: rolled about +z).
    float Roll = 0;
    PlayerState State = PlayerState::Normal;
    int Discs = 0;
    /// How far from the centre the runner may steer.
    float LimitX = 2.2f;
    /// How far the disc stacks reach sideways from the runner's centre: a barrier wall
    /// within it knocks discs off the bar.
    float StackReach = 0.75f;
};

/// How the careful bot treats a kind of item or area.
enum class TrackRole { Ignore, Take, Avoid, Afford };

/// The role of a kind ("DiscItem": Take) and what taking it is worth; kinds not listed are
/// ignored.
TrackRole RoleOf(std::string_view kind, float* worth = nullptr);

class AutoplayBot {
public:
    AutoplayBot(BotKind kind, std::uint32_t seed);

    /// The track the next frames are played on and its template (for the walls' numbers).
    void SetTrack(const TrackModel* model, const Engine::Template* tmpl);
    /// The steering drag for this frame in reference pixels (Input::GetSteerDrag's unit).
    float Steer(const BotView& view, float dt);
    /// The lane the bot steers to now.
    float GetTargetX() const { return _targetX; }
    BotKind GetKind() const { return _kind; }

    /// Units ahead the careful bot looks.
    static constexpr float kLookAhead = 9.0f;

private:
    float ChooseLane(const BotView& view) const;
    float LaneScore(float x, const BotView& view) const;
    /// Whether (x, z) is over a slide, where the runner hangs from the rails.
    bool OnSlide(float x, float z) const;
    int NumberOf(const TrackPart& part) const;

    BotKind _kind;
    std::mt19937 _random;
    const TrackModel* _model = nullptr;
    const Engine::Template* _tmpl = nullptr;
    float _targetX = 0;
    float _wanderLeft = 0;
    bool _wanderStill = true;
};

}  // namespace Brawnlane
