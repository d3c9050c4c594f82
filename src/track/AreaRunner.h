// AreaRunner: whom the areas and the crowd people of the track react to. The other party is
// the runner when its collider is tagged Player and a PlayerController sits on the collider's
// object or its nearest parent. Areas and people act only while a level runs and the runner
// is alive: a ragdoll rolling through the finish must not win a failed run.
#pragma once

#include "engine/core/GameObject.h"

namespace Brawnlane {

class PlayerController;

class AreaRunner {
public:
    /// The runner behind `other`, whatever its state; null when it is not tagged Player or
    /// carries no PlayerController on itself or a parent.
    static PlayerController* Find(const Engine::GameObject& other);
    /// The runner behind `other` when a level is running and the runner is not in Die.
    static PlayerController* Live(const Engine::GameObject& other);
    /// Whether the game has a current level.
    static bool HasLevel();
};

}  // namespace Brawnlane
