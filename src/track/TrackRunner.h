// TrackRunner: which runner a track item or area is dealing with. The runner is the
// PlayerController on the touching collider's object or its nearest parent; without one, or
// while no level is running, the item has nobody to act for.
#pragma once

namespace Engine {
class Collider;
class GameObject;
}  // namespace Engine

namespace Brawnlane {

class PlayerController;

/// The runner of `other`'s object or its nearest parent, when a level is running; else null.
PlayerController* TrackRunner(const Engine::GameObject& other);
PlayerController* TrackRunner(const Engine::Collider& other);

}  // namespace Brawnlane
