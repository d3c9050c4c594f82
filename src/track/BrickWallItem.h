// BrickWallItem: a wall of loose bricks across the track showing a number. A runner carrying
// at least that many discs breaks through and leaves them in the wall: the bricks come loose
// as physical bodies (those in the runner's way thrown aside by its push), stop touching the
// runner 0.1 s later and are gone 1.5 s after the break.
// A runner carrying fewer dies against it.
#pragma once

#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/render/TextMesh.h"
#include "src/track/ItemBaseObj.h"

namespace Brawnlane {

class BrickWallItem : public ItemBaseObj {
public:
    /// The label on the wall showing ConsumeNum.
    Engine::Ref<Engine::TextMesh> NumText;
    /// Discs needed to break the wall, and the discs it takes; set per wall.
    int ConsumeNum = 0;

    /// Mass of a brick once the wall breaks.
    static constexpr float kBrickMass = 4;
    /// Seconds after the break until the bricks stop touching the runner.
    static constexpr float kClosePlayerCollisionDelay = 0.1f;
    /// Seconds after the break until the wall and its bricks are gone.
    static constexpr float kDestroyDelay = 1.5f;

    /// Writes the number and collects the bricks, which stay inert until the break.
    void Awake() override;
    void OnCollisionEnter(const Engine::Collision& collision) override;

    bool IsBroken() const { return _broken; }
    /// The wall's own collider first, then every brick's.
    const std::vector<Engine::Ref<Engine::Collider>>& GetBricks() const { return _brickItem; }

    static void Reflect(Engine::TypeBuilder<BrickWallItem>& t);

private:
    void Break(const Engine::Vector3& runnerPosition);
    void ClosePlayerCollision();
    void DestroySelf();

    std::vector<Engine::Ref<Engine::Collider>> _brickItem;
    bool _broken = false;
};

}  // namespace Brawnlane
