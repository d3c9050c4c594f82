// BarbellShowcase: the barbell the new-item panel shows through the barbell camera. Whenever it
// becomes active, and whenever the disc skin changes while it is, both ends are loaded with
// discs of the equipped skin; it turns slowly about its upright axis while it is active.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Brawnlane {

class BarbellShowcase : public Engine::Component {
public:
    /// Where the discs of each end start; they stack outwards along the bar (local ±x).
    Engine::Ref<Engine::Transform> LeftEnd;
    Engine::Ref<Engine::Transform> RightEnd;
    /// Discs on each end.
    int DiscCount = 3;
    /// Scene units between the centres of neighbouring discs.
    float DiscSpacing = 0.085f;
    /// How fast it turns, degrees per second.
    float DegreesPerSecond = 35;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// Discs on the ends now (for tests and the asset check).
    int GetDiscCount() const;

    static void Reflect(Engine::TypeBuilder<BarbellShowcase>& t);

private:
    void LoadDiscs();
    void LoadEnd(Engine::Transform& end, float direction);
    /// Puts everything below `t` on `layer`.
    static void SetLayer(Engine::Transform& t, int layer);
};

}  // namespace Brawnlane
