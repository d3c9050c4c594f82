// ItemBaseObj: the base of everything on the track the runner meets as an item (discs,
// diamonds, magnets, walls, crowd people) and of the barbell. It caches the object's own
// transform, collider and rigid body once at creation, holds the item kind a concrete class
// assigns, and hands the object back to its kind's item pool.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "src/core/CommEnum.h"

namespace Brawnlane {

class ItemBaseObj : public Engine::Component {
public:
    /// The item kind; Disc until a concrete class assigns another.
    EnumItemType GetItemType() const { return _itemType; }

    /// The creation hook. Overrides call this first, then assign the kind.
    void Awake() override;
    /// Returns the object to the item pool of its kind.
    virtual void Rlease();

protected:
    Engine::Ref<Engine::Transform> _transform;
    /// The collider on the object itself (not its children); empty when it has none.
    Engine::Ref<Engine::Collider> _collider;
    /// The rigid body on the object itself at creation; not refreshed when one is added later.
    Engine::Ref<Engine::Rigidbody> _rigidbody;
    EnumItemType _itemType = EnumItemType::Disc;
};

}  // namespace Brawnlane
