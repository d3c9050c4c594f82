// GameObjectPoolInfo: attached to every object a pool hands out. It remembers the pool the
// object returns to and runs the object's lifetime: a countdown that releases the object, and
// that ends early if the object is released (deactivated) before it runs out.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace Brawnlane {

class GameObjectPoolInfo : public Engine::Component {
public:
    /// Sets the pool name and caches the object's transform.
    void Init(std::string poolName);
    /// Local position zero, active, and with `lifeTime` > 0 a countdown to its release; 0 or less
    /// keeps the object out until someone releases it.
    void Active(float lifeTime);
    /// Waits `lifeTime` seconds of game time, then releases the object to its pool.
    Engine::Routine CountDown(float lifeTime);

    const std::string& GetPoolName() const { return m_poolName; }

private:
    Engine::Transform* _transform = nullptr;
    std::string m_poolName;
};

}  // namespace Brawnlane
